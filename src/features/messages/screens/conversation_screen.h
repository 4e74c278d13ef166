#pragma once
// One conversation: its title with the ticket line or who is typing, the messages as a painted list
// that opens at the newest message and keeps the reader's place when older pages arrive above, and
// the composer with its file button. The conversation is opened in the chat state when the screen
// first shows and closed when it goes away.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class AttachmentImages;
class ChatProvider;
class CircularProgress;
class Composer;
class ConversationHeader;
class IconButton;
class LinearProgress;
class MessageBubbleDelegate;
class PaintedListView;
class QLabel;
class QVBoxLayout;
class ReconnectingBar;
class StateView;
class TextButton;
class TypingSignal;
class JumpButton;

class ConversationScreen : public QWidget {
    Q_OBJECT
public:
    explicit ConversationScreen(qint64 conversationId, QWidget *parent = nullptr);
    ~ConversationScreen() override;

    qint64 conversationId() const { return m_id; }

    // `_send`: the composer's text, if any and nothing is being sent.
    QCoro::Task<void> send();
    // `_attach` after the picker: at most the first six local files, one message.
    QCoro::Task<void> attachFiles(QStringList paths);
    // The files of the last upload that failed, offered again by the Retry of the failed-upload
    // row; empty when none is waiting.
    QStringList failedUpload() const { return m_failedUpload; }

    PaintedListView *messageList() const { return m_list; }
    Composer *composer() const { return m_composer; }
    ConversationHeader *header() const { return m_header; }
    bool isSending() const { return m_isSending; }

    static constexpr int kMaxFiles = 6;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    // The header (title, ticket or typing line), the reconnecting bar and the send button.
    void sync();
    void pickFiles();
    void sendPastedImage(const QImage &image);
    void buildFailedUploadRow(QVBoxLayout *outer);
    QCoro::Task<void> attachPasted(QString path);
    void placeJumpButton();
    void updateSendButton();
    void onRowsInserted(int first, int last);
    // Tells the chat state whether the user can see the conversation (window active, not minimised).
    void updateSeen();

    qint64 m_id;
    QPointer<ChatProvider> m_chat;
    bool m_appeared = false;
    QPointer<QWidget> m_watchedWindow;
    bool m_isSending = false;
    int m_uploads = 0;
    int m_newBelow = 0; // messages that arrived below while the reader was scrolled up
    std::unique_ptr<TypingSignal> m_typing;
    ConversationHeader *m_header;
    ReconnectingBar *m_reconnecting;
    // The ring while the conversation opens, its error with Retry, then the messages.
    StateView *m_view;
    PaintedListView *m_list;
    AttachmentImages *m_images;
    MessageBubbleDelegate *m_delegate;
    JumpButton *m_jump;
    LinearProgress *m_uploadBar;
    QLabel *m_uploadLabel;
    QWidget *m_uploadRow;
    // Shown after an upload failed: nothing of it was sent, and Retry sends the same files again.
    QWidget *m_failedRow = nullptr;
    QLabel *m_failedLabel = nullptr;
    TextButton *m_failedRetry = nullptr;
    IconButton *m_failedDismiss = nullptr;
    QStringList m_failedUpload;
    IconButton *m_attach;
    Composer *m_composer;
    IconButton *m_sendButton;
    CircularProgress *m_sendProgress;
};
