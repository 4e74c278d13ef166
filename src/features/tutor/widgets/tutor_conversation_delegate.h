#pragma once
// Lays out and paints one row of the tutor conversation: a bubble per message (the student's at the
// trailing side in the brand blue, the AI's at the leading side after a small avatar, with a "Copy"
// action under each answer) or the typing dots. The painted list caches each row's layout per width,
// so a long session scrolls and grows without shaping text again.
#include "core/widgets/list/painted_row_delegate.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextLayout>

// One row's geometry, in row coordinates (mirrored for right-to-left).
struct TutorBubbleLayout : RowLayout {
    QRect bubble;
    QRect avatar; // empty for the student's messages
    QRect copy; // the "Copy" action; empty where there is none
    QPoint textOrigin;
    QTextLayout text; // the message as shown; empty for the typing row
    bool isUser = false;
    bool typing = false;

    // The text position under `pointInRow`, or -1 when it is outside the text. With `clamp`, points
    // beside, above or below the text give its nearest position instead.
    int positionAt(QPoint pointInRow, bool clamp) const;
};

class TutorBubbleDelegate : public PaintedRowDelegate {
    Q_OBJECT
public:
    explicit TutorBubbleDelegate(QObject *parent = nullptr);
    ~TutorBubbleDelegate() override;

    // The selected text range of the row with key `rowKey` (positions in its text, either order).
    void setSelection(const QString &rowKey, int start, int end);
    void clearSelection() { setSelection({}, 0, 0); }
    const QString &selectionKey() const { return m_selKey; }
    // Where the typing dots are in their cycle, 0..1; read while painting.
    void setTypingPhase(qreal phase) { m_phase = phase; }
    // The label of the action under AI answers; its width is part of the layouts, which are dropped.
    void setCopyText(const QString &text);
    const QString &copyText() const { return m_copyText; }

protected:
    std::unique_ptr<RowLayout> layoutRow(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                  const RowLayout &layout) const override;

private:
    QString m_selKey;
    int m_selStart = 0;
    int m_selEnd = 0;
    qreal m_phase = 0;
    QString m_copyText = QStringLiteral("Copy");
};
