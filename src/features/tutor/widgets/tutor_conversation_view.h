#pragma once
// The tutor conversation as a painted list (rows laid out and painted by TutorBubbleDelegate).
// Beyond the list's own scrolling, keyboard and screen-reader support, text in a bubble can be
// selected with the mouse (drag, or a double click for the whole message) and copied with Ctrl+C
// or the context menu; the "Copy" action under each AI answer copies the answer. The typing row's
// dots pulse while it shows.
#include "core/widgets/list/painted_list_view.h"
#include "features/tutor/widgets/tutor_conversation_delegate.h"

#include <QList>
#include <QPointer>

#include <memory>

class QVariantAnimation;

class TutorConversationView : public PaintedListView {
    Q_OBJECT
public:
    explicit TutorConversationView(QWidget *parent = nullptr);
    ~TutorConversationView() override;

    void setModel(QAbstractItemModel *model) override;
    TutorBubbleDelegate *bubbleDelegate() const { return m_delegate; }
    // The row's layout at the view's present width, in row coordinates (see visualRect()).
    std::shared_ptr<const TutorBubbleLayout> bubbleLayout(const QModelIndex &index) const;
    // The text the student has selected, if any.
    QString selectedText() const;
    // After 100 ms, when the list is on screen, scrolls to its end over 300 ms, easing out.
    void scrollToBottom();
    // The same at once (tests, benchmarks).
    void jumpToBottom();
    void setCopyText(const QString &text);

Q_SIGNALS:
    // A message's text was put on the clipboard.
    void copied(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    QModelIndex indexOfKey(const QString &key) const;
    void select(const QString &key, int anchor, int cursor);
    void clearTextSelection();
    void copyToClipboard(const QString &text);
    // The message text for Ctrl+C and the context menu at `index`: the selection, else the message.
    QString textToCopy(const QModelIndex &index) const;
    void syncTypingAnimation();
    QModelIndex typingIndex() const;

    TutorBubbleDelegate *m_delegate;
    QVariantAnimation *m_typingClock;
    QPointer<QObject> m_scrollAnimation;
    QList<QMetaObject::Connection> m_modelConnections;
    QString m_selKey;
    int m_selAnchor = -1;
    int m_selCursor = -1;
    bool m_selecting = false;
    QString m_copyPressedKey;
};
