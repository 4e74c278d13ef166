/*
 * Measures and paints the bubbles of the tutor conversation. layoutRow shapes a row's text and
 * places bubble, avatar and copy action in coordinates relative to the row; paintRow draws from
 * that layout, and positionAt turns a point back into a text position. As they share one
 * TutorBubbleLayout, what is drawn and what is hit agree. The selection and the copy label are set
 * from outside: a new label invalidates the layouts because it changes a width, while a selection
 * matters only to painting.
 */
#include "features/tutor/widgets/tutor_conversation_delegate.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/kit_paint.h"
#include "features/tutor/widgets/tutor_conversation_model.h"
#include "features/tutor/widgets/tutor_text.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinWidth = 120;
constexpr int kRowPadH = 16;
constexpr int kRowPadV = 6;
constexpr int kFreeMargin = 48; // kept free on the side away from the bubble
constexpr int kAvatar = 32;
constexpr int kAvatarGap = 8;
constexpr int kBubblePadH = 14;
constexpr int kBubblePadV = 10;
constexpr int kRadius = 20;
constexpr int kTailRadius = 4;
constexpr int kTextPx = 15;
constexpr qreal kLineHeight = 1.4;
constexpr int kDot = 8;
constexpr int kDotGap = 4;
constexpr int kTypingDots = 3;
constexpr qreal kAvatarTint = 0.10; // of the tutor colour, behind the avatar's icon
constexpr int kAvatarIcon = 18;
constexpr int kTypingPadV = 14;
constexpr int kCopyHeight = 26;
constexpr int kCopyGap = 2; // between the bubble and the action under it
constexpr int kCopyLead = 22; // room for the icon before the label, in the action's width
constexpr int kCopyTrail = 12;
constexpr int kCopyIconInset = 6;
constexpr int kCopyIcon = 16;
constexpr int kCopyIconPx = 15;
constexpr int kCopyIconGap = 5;
// Longer messages are shown cut, with an ellipsis: breaking a megabyte into lines would take
// minutes. Copying a message still copies all of it.
constexpr int kMaxShownChars = 12000;

// The pixel size is fixed to kTextPx because the line step in shapeText is worked out from the
// same constant.
QFont bubbleFont()
{
    QFont f = AppTheme::current().text.bodyLarge.font();
    f.setPixelSize(kTextPx);
    return f;
}

// A rounded rectangle with one small corner: bottom-right for the student, bottom-left for the AI
// (swapped in right-to-left layouts, where the bubbles change sides).
QPainterPath bubblePath(const QRectF &r, bool smallBottomRight)
{
    const qreal tl = kRadius, tr = kRadius;
    const qreal br = smallBottomRight ? kTailRadius : kRadius;
    const qreal bl = smallBottomRight ? kRadius : kTailRadius;
    QPainterPath p;
    p.moveTo(r.left() + tl, r.top());
    p.lineTo(r.right() - tr, r.top());
    // The outline runs clockwise, while Qt counts angles anticlockwise from three o'clock, so each
    // corner sweeps by -90: this one from 90 (top) to 0 (right). An arc takes the box of its whole
    // circle, hence twice the radius.
    p.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    p.lineTo(r.right(), r.bottom() - br);
    p.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    p.lineTo(r.left() + bl, r.bottom());
    p.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    p.lineTo(r.left(), r.top() + tl);
    p.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    p.closeSubpath();
    return p;
}

// Shapes `text` into lines at most `maxWidth` wide; returns the text's size. Lines are then set to
// the widest one, so that right-to-left text lines up at its edge.
QSize shapeText(QTextLayout &layout, QString text, int maxWidth)
{
    // A text of 12001 characters becomes its first 12000 and the ellipsis, so positions before the
    // cut are still those of the message.
    if (text.size() > kMaxShownChars)
        text = text.left(kMaxShownChars) + QChar(0x2026);
    // QTextLayout starts a new line at the line separator, not at '\n'.
    text.replace(u'\n', QChar::LineSeparator); // same length: positions stay those of the message
    const bool rtl = text.isRightToLeft();
    layout.setText(text);
    layout.setFont(bubbleFont());
    QTextOption option;
    // A word longer than the bubble is broken inside the word instead of running out of it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    // 15 px times 1.4 gives a step of 21 px per line.
    const qreal lineStep = std::round(kTextPx * kLineHeight);
    qreal y = 0;
    qreal natural = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        const qreal h = std::max(lineStep, line.height());
        line.setPosition(QPointF(0, y + (h - line.height()) / 2));
        y += h;
        natural = std::max(natural, line.naturalTextWidth());
    }
    layout.endLayout();
    const int width = std::min(maxWidth, int(std::ceil(natural)));
    for (int i = 0; i < layout.lineCount(); ++i)
        layout.lineAt(i).setLineWidth(width);
    return {width, int(std::ceil(y))};
}

} // namespace

// ---- layout -------------------------------------------------------------------------------------

int TutorBubbleLayout::positionAt(QPoint p, bool clamp) const
{
    // -1 means that no text was hit. With `clamp`, a point above the text gives 0 and one below it
    // the text's length, so a point outside the bubble still has a position. The typing row has no
    // text and gives -1 either way.
    if (typing)
        return -1;
    if (!clamp && !bubble.contains(p))
        return -1;
    const QPoint local = p - textOrigin;
    const int lines = text.lineCount();
    if (lines == 0)
        return 0;
    // Without `clamp` this is the bubble's upper padding: inside the bubble, but not on text.
    if (local.y() < 0)
        return clamp ? 0 : -1;
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = text.lineAt(i);
        // Lines run from top to bottom, so the first one whose lower edge lies below the point is
        // taken. With 17 px lines at y 2 and 23, a point at 20, in the gap, counts to the second.
        const bool below = local.y() >= line.y() + line.height();
        if (!below)
            return line.xToCursor(local.x());
        if (i == lines - 1)
            return clamp ? int(text.text().size()) : -1;
    }
    return int(text.text().size());
}

// ---- delegate -----------------------------------------------------------------------------------

TutorBubbleDelegate::TutorBubbleDelegate(QObject *parent) : PaintedRowDelegate(parent) {}

TutorBubbleDelegate::~TutorBubbleDelegate() = default;

// The two ends may come in either order, as when selecting backwards; the end is exclusive. The
// range is only stored, and nothing here asks for a repaint.
void TutorBubbleDelegate::setSelection(const QString &rowKey, int start, int end)
{
    m_selKey = rowKey;
    m_selStart = std::min(start, end);
    m_selEnd = std::max(start, end);
}

void TutorBubbleDelegate::setCopyText(const QString &text)
{
    if (text == m_copyText)
        return;
    m_copyText = text;
    // The label's width is part of the layout of each row with a copy action, so layouts made with
    // the old label no longer fit.
    invalidateAll();
}

std::unique_ptr<RowLayout> TutorBubbleDelegate::layoutRow(const QStyleOptionViewItem &option,
                                                          const QModelIndex &index) const
{
    auto l = std::make_unique<TutorBubbleLayout>();
    // A view that is still very narrow or has no size would otherwise give widths of zero or less.
    const int width = std::max(kMinWidth, option.rect.width());
    l->isUser = index.data(TutorConversationModel::IsUserRole).toBool();
    l->typing = index.data(TutorConversationModel::IsTypingRole).toBool();
    const bool copyable = index.data(TutorConversationModel::IsCopyableRole).toBool();
    const int leading = l->isUser ? kRowPadH + kFreeMargin : kRowPadH + kAvatar + kAvatarGap;
    // In a row 400 px wide the AI's bubble starts at 56 and may be 280 wide; the student's has no
    // avatar and may be 320. At the minimum row width of 120 the AI's share would be 0, so 60 is
    // the floor.
    const int maxBubble = std::max(60, width - leading - kRowPadH - (l->isUser ? 0 : kFreeMargin));

    QSize bubble;
    if (l->typing) {
        // Comes to 60 by 36 px: three dots, two gaps and the padding.
        bubble = QSize(3 * kDot + 2 * kDotGap + 2 * kBubblePadH, kDot + 2 * kTypingPadV);
    } else {
        const QSize text = shapeText(l->text, index.data(Qt::DisplayRole).toString(), maxBubble - 2 * kBubblePadH);
        bubble = QSize(text.width() + 2 * kBubblePadH, text.height() + 2 * kBubblePadV);
    }

    // Laid out left to right, then mirrored as a whole for right-to-left.
    const int bubbleX = l->isUser ? width - kRowPadH - bubble.width() : leading;
    const QRect b(bubbleX, kRowPadV, bubble.width(), bubble.height());
    // QRect::bottom() is the last row of pixels inside, hence the + 1 here and below. A one-line
    // bubble is 41 px high and makes a row of 53, or 81 with the copy action.
    int height = b.bottom() + 1 + kRowPadV;
    QRect avatar;
    QRect copy;
    if (!l->isUser) {
        // The avatar's lower edge lines up with the bubble's, so beside a long answer it sits at
        // the last lines.
        avatar = QRect(kRowPadH, b.bottom() + 1 - kAvatar, kAvatar, kAvatar);
        if (copyable) {
            const QFontMetrics fm(AppTheme::current().text.labelMedium.font());
            const int w = kCopyLead + fm.horizontalAdvance(m_copyText) + kCopyTrail;
            copy = QRect(b.left(), b.bottom() + 1 + kCopyGap, w, kCopyHeight);
            height = copy.bottom() + 1 + kRowPadV;
        }
    }
    const QRect full(0, 0, width, height);
    // In right-to-left, an AI bubble 200 px wide at x 56 of a 400 px row moves to 144. A missing
    // avatar or copy action stays a null rectangle, which tells paintRow to skip it.
    l->bubble = QStyle::visualRect(option.direction, full, b);
    l->avatar = avatar.isNull() ? QRect() : QStyle::visualRect(option.direction, full, avatar);
    l->copy = copy.isNull() ? QRect() : QStyle::visualRect(option.direction, full, copy);
    // Taken from the mirrored bubble, so it is right in both directions.
    l->textOrigin = l->bubble.topLeft() + QPoint(kBubblePadH, kBubblePadV);
    l->height = height;
    return l;
}

void TutorBubbleDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                   const RowLayout &layout) const
{
    // The cast is unchecked and relies on the layout having come from layoutRow.
    const auto &l = static_cast<const TutorBubbleLayout &>(layout);
    const ThemeTokens &t = AppTheme::current();
    // The conversation sits on the page, not on a card.
    painter->fillRect(option.rect, t.palette.background);

    // Only the part of the row on the device is drawn: a long answer is many lines tall.
    QRectF visible = QRectF(option.rect);
    if (const QPaintDevice *device = painter->device())
        visible &= painter->worldTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    // If nothing is left of the overlap, the whole row counts as visible.
    if (visible.isEmpty())
        visible = QRectF(option.rect);
    // Moves the area into row coordinates, matching the painter's translation below and the text
    // origin.
    visible.translate(-option.rect.topLeft());

    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(option.rect.topLeft());
    const bool rtl = option.direction == Qt::RightToLeft;
    const QColor bubbleColor = l.isUser ? t.colors.brand : t.colors.aiBubble;
    const QColor textColor = l.isUser ? t.colors.onBrand : t.palette.onSurface;

    if (!l.avatar.isNull()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppColors::withAlpha(t.colors.tutor, kAvatarTint));
        painter->drawEllipse(l.avatar);
        MaterialIcon::paint(*painter, l.avatar, QStringLiteral("auto_awesome"), MaterialIcon::Style::Filled,
                            kAvatarIcon, t.colors.tutorForeground, false);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(bubbleColor);
    // The small corner sits at the bubble's outer bottom edge: right for the student in a
    // left-to-right layout, left for the AI; mirrored in right-to-left layouts.
    painter->drawPath(bubblePath(QRectF(l.bubble), l.isUser != rtl));

    if (l.typing) {
        const qreal y = l.bubble.center().y() - kDot / 2.0 + 0.5;
        const qreal x0 = l.bubble.left() + kBubblePadH;
        for (int i = 0; i < kTypingDots; ++i) {
            // In right-to-left the dots are numbered from the right, so the animation runs in
            // reading direction: the leftmost is then dot 2.
            const int dot = rtl ? kTypingDots - 1 - i : i;
            QColor c = t.colors.typingDot;
            c.setAlphaF(float(tutor_text::typingDotOpacity(m_phase, dot)));
            painter->setBrush(c);
            painter->drawEllipse(QRectF(x0 + i * (kDot + kDotGap), y, kDot, kDot));
        }
    } else {
        painter->setPen(textColor);
        QList<QTextLayout::FormatRange> selections;
        // Only the row whose key was given to setSelection shows the selection, and an empty range
        // paints nothing.
        if (!m_selKey.isEmpty() && m_selEnd > m_selStart && rowKey(index) == m_selKey) {
            QTextLayout::FormatRange range;
            range.start = m_selStart;
            range.length = m_selEnd - m_selStart;
            // The student's bubble has the brand colour, so its selection uses colours meant for
            // that; the AI's uses the view's palette.
            range.format.setBackground(l.isUser ? t.colors.onBrandSelection : option.palette.highlight().color());
            range.format.setForeground(l.isUser ? t.colors.onBrand : option.palette.highlightedText().color());
            selections.append(range);
        }
        // `visible` serves as the clip, so lines outside it are skipped.
        l.text.draw(painter, l.textOrigin, selections, visible);
    }

    if (!l.copy.isNull()) {
        const QColor muted = t.palette.mutedText;
        QRect icon(l.copy.left() + kCopyIconInset, l.copy.top(), kCopyIcon, l.copy.height());
        // The label gets what the icon leaves over: text 40 px wide makes an action of 74, of
        // which 47 remain for it.
        QRect label(icon.right() + kCopyIconGap, l.copy.top(),
                    l.copy.width() - kCopyIconInset - kCopyIcon - kCopyIconGap, l.copy.height());
        // layoutRow has mirrored the action as a whole; the icon and label were just placed from
        // its left, so they are mirrored again inside it.
        icon = QStyle::visualRect(option.direction, l.copy, icon);
        label = QStyle::visualRect(option.direction, l.copy, label);
        MaterialIcon::paint(*painter, icon, QStringLiteral("content_copy"), MaterialIcon::Style::Outlined, kCopyIconPx,
                            muted, false);
        painter->setFont(t.text.labelMedium.font());
        painter->setPen(muted);
        painter->drawText(label, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, m_copyText);
    }

    // The row the keyboard is on (Up/Down in the list) shows the focus ring around its bubble.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active))
        KitPaint::focusRing(*painter, l.bubble, kRadius);
}
