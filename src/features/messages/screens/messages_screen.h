#pragma once
// The messaging home: the user's conversations (direct, class groups, support tickets). A row opens
// the conversation on top; the pencil starts a direct conversation with a contact; the top bar's
// button, or "/messages?support=1", opens a new support ticket.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ChatProvider;
class FloatingButton;
class AppBar;
class QAbstractButton;
class PaintedListView;
class ReconnectingBar;
class StateView;

class MessagesScreen : public QWidget {
    Q_OBJECT
public:
    explicit MessagesScreen(bool openSupportTicket = false, QWidget *parent = nullptr);
    ~MessagesScreen() override;

    // Pushes the conversation and reloads the list when it is closed again.
    QCoro::Task<void> openConversation(qint64 id);
    QCoro::Task<void> newDirectMessage();
    QCoro::Task<void> newSupportTicket();

    PaintedListView *listView() const { return m_list; }
    FloatingButton *pencil() const { return m_pencil; }
    StateView *stateView() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();
    void placePencil();
    void openRow(const QModelIndex &index);
    void reload();

    QPointer<ChatProvider> m_chat;
    bool m_openSupportTicket;
    bool m_appeared = false;
    AppBar *m_header;
    QAbstractButton *m_supportButton;
    ReconnectingBar *m_reconnecting;
    // The list, its empty state and the ring while nothing is loaded; a reload leaves the list be.
    StateView *m_view;
    // Shows the chat state's conversation model itself: rows change by key, and the current row
    // follows its conversation wherever a reload moves it.
    PaintedListView *m_list;
    FloatingButton *m_pencil;
};
