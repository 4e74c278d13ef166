#pragma once
// The tutor conversation as a painted list: one bubble per message (the student's at the trailing
// side in the brand blue, the AI's at the leading side after a small avatar), and the typing dots
// while an answer is awaited. Each row is laid out once per width and the layout is kept, so a long
// session scrolls and grows without shaping text again. Text in the bubbles can be selected with the
// mouse and copied (Ctrl+C or the context menu); each AI answer has a "Copy" action under it.
#include <QAbstractItemDelegate>
#include <QHash>
#include <QListView>
#include <QPointer>

#include <memory>

class QTextLayout;
class QVariantAnimation;
class TutorConversationView;

class TutorBubbleDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    struct Layout {
        int width = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int height = 0;
        QRect bubble; // in row coordinates, mirrored for right-to-left
        QRect avatar; // empty for the student's messages
        QRect copy; // the "Copy" action; empty where there is none
        QPoint textOrigin;
        std::shared_ptr<QTextLayout> text; // null for the typing row
        bool isUser = false;
        bool typing = false;
    };

    explicit TutorBubbleDelegate(TutorConversationView *view);
    ~TutorBubbleDelegate() override;

    std::shared_ptr<const Layout> layoutFor(const QModelIndex &index) const;
    // The text position under `pointInRow` (row coordinates), or -1 when it is outside the text.
    static int positionAt(const Layout &layout, QPoint pointInRow, bool clamp);

    void setSelection(const QString &rowKey, int start, int end);
    void clearSelection() { setSelection({}, 0, 0); }
    QString selectionKey() const { return m_selKey; }
    void setTypingPhase(qreal phase) { m_phase = phase; }
    void setCopyText(const QString &text) { m_copyText = text; }
    void invalidateAll();
    int layoutsComputed() const { return m_computed; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::shared_ptr<Layout> compute(const QModelIndex &index, int width, Qt::LayoutDirection direction) const;

    TutorConversationView *m_view;
    mutable QHash<QString, std::shared_ptr<Layout>> m_cache;
    mutable int m_computed = 0;
    QString m_selKey;
    int m_selStart = 0;
    int m_selEnd = 0;
    qreal m_phase = 0;
    QString m_copyText = QStringLiteral("Copy");
};

class TutorConversationView : public QListView {
    Q_OBJECT
public:
    explicit TutorConversationView(QWidget *parent = nullptr);
    ~TutorConversationView() override;

    void setModel(QAbstractItemModel *model) override;
    TutorBubbleDelegate *bubbleDelegate() const { return m_delegate; }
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
    void changeEvent(QEvent *event) override;

private:
    void copyToClipboard(const QString &text);
    void syncTypingAnimation();
    QModelIndex typingIndex() const;

    TutorBubbleDelegate *m_delegate;
    QVariantAnimation *m_typingClock;
    QPointer<QObject> m_scrollAnimation;
    QString m_selKey;
    int m_selAnchor = -1;
    int m_selCursor = -1;
    bool m_selecting = false;
    QString m_copyPressedKey;
    QString m_copyText = QStringLiteral("Copy");
};
