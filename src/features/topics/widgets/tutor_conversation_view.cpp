/*
 * Draws a chat as bubbles in a list and lets their text be selected and copied. The view asks the
 * delegate for row sizes and painting; both go through layoutFor, which keeps one finished layout
 * per row key. The mouse handlers read the same layouts, so a hit matches what is drawn. A
 * selection is a row key with two text positions: the view holds it and hands it to the delegate
 * for painting. A change that affects row sizes, other than width or direction, has to clear the
 * cache and then schedule a new item layout. A looping clock, started and stopped as the typing
 * row comes and goes, moves the dots.
 */
#include "features/topics/widgets/tutor_conversation_view.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/theme/theme_notifier.h"
#include "features/topics/widgets/tutor_conversation_model.h"
#include "features/topics/widgets/tutor_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kRowPadH = 16;
// Applied above and below the content, so the contents of two neighbouring rows stand 12 px apart.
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
constexpr int kCopyHeight = 26;
// The same in light and dark themes, which is why paint can use plain white for the text on it.
constexpr QRgb kUserBubble = 0xFF0F4376;
constexpr QRgb kAiBubbleDark = 0xFF1E293B;
constexpr QRgb kAiBubbleLight = 0xFFF5F5F5;
constexpr QRgb kPurple = 0xFF9C27B0;
constexpr QRgb kDotGrey = 0xFF9E9E9E;
constexpr int kTypingCycleMs = 1200;
// Longer messages are shown cut, with an ellipsis: breaking a megabyte into lines would take
// minutes. Copying a message still copies all of it.
constexpr int kMaxShownChars = 12000;

// Takes the theme's body font but fixes its size, because compute works out the line step from
// kTextPx and the two have to agree.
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
    // Runs clockwise from the top edge. arcTo counts angles counter-clockwise from three o'clock,
    // hence the sweeps of -90, and takes the box of the whole circle, hence 2 * radius. In a 100
    // px wide box the top-right arc has the box x 60 to 100 and goes from (80, 0) to (100, 20).
    p.moveTo(r.left() + tl, r.top());
    p.lineTo(r.right() - tr, r.top());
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

} // namespace

// ---- delegate ------------------------------------------------------------------------------------

TutorBubbleDelegate::TutorBubbleDelegate(TutorConversationView *view) : QAbstractItemDelegate(view), m_view(view) {}

TutorBubbleDelegate::~TutorBubbleDelegate() = default;

// Drops the layouts but not the row heights the view already took from them, so callers follow it
// with scheduleDelayedItemsLayout. A layout still held through its shared pointer stays valid.
void TutorBubbleDelegate::invalidateAll() { m_cache.clear(); }

// Orders the two ends, so a backward drag from 9 to 4 is kept as 4 to 9. Nothing is repainted
// here; the caller updates the viewport.
void TutorBubbleDelegate::setSelection(const QString &rowKey, int start, int end)
{
    m_selKey = rowKey;
    m_selStart = std::min(start, end);
    m_selEnd = std::max(start, end);
}

// Returns the kept layout if its width and direction still match, otherwise computes a new one
// that replaces it under the same key. The text is not compared, so a row key must always stand
// for the same text; the model ensures this by giving each message a fresh id and only appending.
// Width is taken as at least 120 px, so a very narrow viewport still yields a usable layout.
std::shared_ptr<const TutorBubbleDelegate::Layout> TutorBubbleDelegate::layoutFor(const QModelIndex &index) const
{
    const int width = std::max(120, m_view->viewport()->width());
    const Qt::LayoutDirection direction = m_view->layoutDirection();
    const QString key = index.data(TutorConversationModel::RowKeyRole).toString();
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd() && (*it)->width == width && (*it)->direction == direction)
        return *it;
    std::shared_ptr<Layout> layout = compute(index, width, direction);
    m_cache.insert(key, layout);
    return layout;
}

// Works out a row in left-to-right coordinates with its top at 0, then mirrors the rectangles at
// the end if the direction asks for it. The counter goes up on each call, so layoutsComputed tells
// how often the cache had no match.
std::shared_ptr<TutorBubbleDelegate::Layout> TutorBubbleDelegate::compute(const QModelIndex &index, int width,
                                                                          Qt::LayoutDirection direction) const
{
    ++m_computed;
    auto l = std::make_shared<Layout>();
    l->width = width;
    l->direction = direction;
    l->isUser = index.data(TutorConversationModel::IsUserRole).toBool();
    l->typing = index.data(TutorConversationModel::IsTypingRole).toBool();
    const bool copyable = index.data(TutorConversationModel::IsCopyableRole).toBool();
    const QRect row(0, 0, width, 0);
    // For a 400 px row the student's bubble may be 400 - 64 - 16 = 320 px wide, and the AI's 400 -
    // 56 - 16 - 48 = 280 px, as it gives up room for the avatar too. At the minimum width of 120
    // px these would come to 40 and 0, so the floor of 60 applies.
    const int leading = l->isUser ? kRowPadH + kFreeMargin : kRowPadH + kAvatar + kAvatarGap;
    const int maxBubble = std::max(60, width - leading - kRowPadH - (l->isUser ? 0 : kFreeMargin));

    QSize bubble;
    if (l->typing) {
        // Three dots, two gaps and the side padding: 24 + 8 + 28 = 60 px wide, and 8 + 28 = 36 px
        // high.
        bubble = QSize(3 * kDot + 2 * kDotGap + 2 * kBubblePadH, kDot + 2 * 14);
    } else {
        QString text = index.data(Qt::DisplayRole).toString();
        if (text.size() > kMaxShownChars)
            text = text.left(kMaxShownChars) + QChar(0x2026);
        // QTextLayout does not start a new line at '\n', only at the separator character.
        text.replace(u'\n', QChar::LineSeparator); // same length: positions stay those of the message
        auto layout = std::make_shared<QTextLayout>(text, bubbleFont());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Follows the message's own script rather than the widget's direction, so an Arabic answer
        // reads correctly in a left-to-right window.
        option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        layout->setTextOption(option);
        // Without this, endLayout frees most of the shaping data and painting would have to shape
        // the text again.
        layout->setCacheEnabled(true);
        const qreal lineStep = std::round(kTextPx * kLineHeight);
        const int textMax = maxBubble - 2 * kBubblePadH;
        qreal y = 0;
        qreal natural = 0;
        layout->beginLayout();
        // Each line takes up at least the 21 px step (15 * 1.4) and is centred in it: an 18 px
        // line starts 1.5 px down. A line taller than the step keeps its full height, so lines do
        // not overlap.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(textMax);
            const qreal h = std::max(lineStep, line.height());
            line.setPosition(QPointF(0, y + (h - line.height()) / 2));
            y += h;
            natural = std::max(natural, line.naturalTextWidth());
        }
        layout->endLayout();
        // Lines are laid out across the widest one, so that right-to-left text lines up at its edge.
        const int textW = std::min(textMax, int(std::ceil(natural)));
        for (int i = 0; i < layout->lineCount(); ++i)
            layout->lineAt(i).setLineWidth(textW);
        bubble = QSize(textW + 2 * kBubblePadH, int(std::ceil(y)) + 2 * kBubblePadV);
        l->text = std::move(layout);
    }

    int bubbleX = l->isUser ? width - kRowPadH - bubble.width() : leading;
    QRect b(bubbleX, kRowPadV, bubble.width(), bubble.height());
    // QRect::bottom() is the last row of pixels inside, hence the + 1. A one-line bubble is 21 +
    // 20 = 41 px high, starts at 6 and has its bottom at 46, so the row is 46 + 1 + 6 = 53 px
    // high. The avatar starts at 47 - 32 = 15 and ends level with the bubble. With a copy action,
    // which starts at 49, the row grows to 81 px.
    int height = b.bottom() + 1 + kRowPadV;
    if (!l->isUser) {
        l->avatar = QRect(kRowPadH, b.bottom() + 1 - kAvatar, kAvatar, kAvatar);
        if (copyable) {
            const QFontMetrics fm(AppTheme::current().text.labelMedium.font());
            const int w = 18 + 4 + fm.horizontalAdvance(m_copyText) + 12;
            l->copy = QRect(b.left(), b.bottom() + 3, w, kCopyHeight);
            height = l->copy.bottom() + 1 + kRowPadV;
        }
    }
    const QRect full(0, 0, width, height);
    l->bubble = QStyle::visualRect(direction, full, b);
    l->avatar = l->avatar.isNull() ? QRect() : QStyle::visualRect(direction, full, l->avatar);
    l->copy = l->copy.isNull() ? QRect() : QStyle::visualRect(direction, full, l->copy);
    // Has to come after the mirroring, since it starts from the bubble's final place. The side
    // padding is equal on both sides, so one offset serves both directions.
    l->textOrigin = l->bubble.topLeft() + QPoint(kBubblePadH, kBubblePadV);
    l->height = height;
    Q_UNUSED(row)
    return l;
}

// Without `clamp`, which is how a press is tested, a point outside the bubble or in the padding
// above or below the text gives -1. With it, as during a drag, a point above the text gives 0 and
// one below gives the text's length. The typing row has no text and gives -1 either way.
int TutorBubbleDelegate::positionAt(const Layout &l, QPoint p, bool clamp)
{
    if (!l.text)
        return -1;
    const QPoint local = p - l.textOrigin;
    if (!clamp && !l.bubble.contains(p))
        return -1;
    QTextLayout &text = *l.text;
    if (text.lineCount() == 0)
        return 0;
    if (local.y() < 0)
        return clamp ? 0 : -1;
    for (int i = 0; i < text.lineCount(); ++i) {
        const QTextLine line = text.lineAt(i);
        // Takes the first line whose lower edge is below the point, so the space between two lines
        // belongs to the lower one. With 18 px lines at 1.5 and 22.5, a point at 20 is past 19.5
        // and falls to the second line. Sideways, xToCursor settles on the nearest position in the
        // line.
        if (local.y() < line.y() + line.height() || i == text.lineCount() - 1) {
            if (local.y() >= line.y() + line.height() && i == text.lineCount() - 1)
                return clamp ? int(text.text().size()) : -1;
            return line.xToCursor(local.x());
        }
    }
    return int(text.text().size());
}

// Reads the same layout as paint, so the height the list reserves is the height that gets drawn.
QSize TutorBubbleDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto l = layoutFor(index);
    return {l->width, l->height};
}

void TutorBubbleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto l = layoutFor(index);
    const ThemeTokens &t = AppTheme::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // From here on the layout's row coordinates can be used as they are.
    painter->translate(option.rect.topLeft());
    const bool rtl = l->direction == Qt::RightToLeft;
    const QColor bubbleColor
        = l->isUser ? QColor::fromRgba(kUserBubble) : QColor::fromRgba(t.dark ? kAiBubbleDark : kAiBubbleLight);
    const QColor textColor = l->isUser ? QColor(Qt::white) : t.palette.onSurface;

    if (!l->avatar.isNull()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppColors::withAlpha(QColor::fromRgba(kPurple), 0.10));
        painter->drawEllipse(l->avatar);
        MaterialIcon::paint(*painter, l->avatar, QStringLiteral("auto_awesome"), MaterialIcon::Style::Filled, 18,
                            QColor::fromRgba(kPurple), false);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(bubbleColor);
    // The small corner sits at the bubble's outer bottom edge: right for the student in a
    // left-to-right layout, left for the AI; mirrored in right-to-left layouts.
    painter->drawPath(bubblePath(QRectF(l->bubble), l->isUser != rtl));

    if (l->typing) {
        const qreal y = l->bubble.center().y() - kDot / 2.0 + 0.5;
        const qreal x0 = l->bubble.left() + kBubblePadH;
        for (int i = 0; i < 3; ++i) {
            // The dots are placed from left to right, but in a right-to-left layout their numbers
            // run the other way, so the animation is mirrored as well.
            const int dot = rtl ? 2 - i : i;
            QColor c = QColor::fromRgba(kDotGrey);
            c.setAlphaF(float(tutor_text::typingDotOpacity(m_phase, dot)));
            painter->setBrush(c);
            painter->drawEllipse(QRectF(x0 + i * (kDot + kDotGap), y, kDot, kDot));
        }
    } else if (l->text) {
        painter->setPen(textColor);
        QList<QTextLayout::FormatRange> selections;
        const QString key = index.data(TutorConversationModel::RowKeyRole).toString();
        // A plain click leaves start and end equal, which marks nothing. The student's bubble has
        // a fixed dark colour, so its selection is a translucent white; the AI's uses the
        // palette's highlight.
        if (!m_selKey.isEmpty() && key == m_selKey && m_selEnd > m_selStart) {
            QTextLayout::FormatRange range;
            range.start = m_selStart;
            range.length = m_selEnd - m_selStart;
            range.format.setBackground(l->isUser ? QColor(255, 255, 255, 90) : option.palette.highlight().color());
            range.format.setForeground(l->isUser ? QColor(Qt::white) : option.palette.highlightedText().color());
            selections.append(range);
        }
        // Only the lines inside the painted area are drawn.
        l->text->draw(painter, l->textOrigin, selections, QRectF(option.rect).translated(-option.rect.topLeft()));
    }

    if (!l->copy.isNull()) {
        const QColor muted = t.palette.mutedText;
        const QFont font = t.text.labelMedium.font();
        // Must fit the width compute set aside, which is the label's width + 34, measured in this
        // same font. For a 30 px label the action is 64 px wide, the icon starts at 6 and the
        // label at 26 with 37 px of room. Both are placed left to right and then mirrored inside
        // the action's already mirrored rectangle.
        QRect icon(l->copy.left() + 6, l->copy.top(), 16, l->copy.height());
        QRect label(icon.right() + 5, l->copy.top(), l->copy.width() - 6 - 16 - 5, l->copy.height());
        icon = QStyle::visualRect(l->direction, l->copy, icon);
        label = QStyle::visualRect(l->direction, l->copy, label);
        MaterialIcon::paint(*painter, icon, QStringLiteral("content_copy"), MaterialIcon::Style::Outlined, 15, muted,
                            false);
        painter->setFont(font);
        painter->setPen(muted);
        painter->drawText(label, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, m_copyText);
    }
    painter->restore();
}

// ---- view ----------------------------------------------------------------------------------------

TutorConversationView::TutorConversationView(QWidget *parent)
    : QListView(parent), m_delegate(new TutorBubbleDelegate(this)), m_typingClock(new QVariantAnimation(this))
{
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    // Rows can be taller than the viewport, so scrolling by whole items would skip parts of a long
    // answer.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    // The list's own row selection is off; this class selects text inside a bubble instead.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setResizeMode(QListView::Adjust);
    // Needed for mouseMoveEvent to arrive with no button held, so that the pointer shape can
    // follow what is under it.
    setMouseTracking(true);
    setWordWrap(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);

    m_typingClock->setStartValue(0.0);
    m_typingClock->setEndValue(1.0);
    m_typingClock->setDuration(kTypingCycleMs);
    // Loops until syncTypingAnimation stops it. Each tick repaints just the typing row, not the
    // whole list.
    m_typingClock->setLoopCount(-1);
    connect(m_typingClock, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_delegate->setTypingPhase(v.toReal());
        const QModelIndex typing = typingIndex();
        if (typing.isValid())
            viewport()->update(visualRect(typing));
    });
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] {
        // Colours are read while painting; the font may change with the theme's text styles.
        m_delegate->invalidateAll();
        scheduleDelayedItemsLayout();
        viewport()->update();
    });
}

TutorConversationView::~TutorConversationView() = default;

// The model sets its typing flag before it ends the insert or removal, so when these signals
// arrive the last row already tells whether an answer is awaited.
void TutorConversationView::setModel(QAbstractItemModel *model)
{
    QListView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this, &TutorConversationView::syncTypingAnimation);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TutorConversationView::syncTypingAnimation);
    connect(model, &QAbstractItemModel::modelReset, this, &TutorConversationView::syncTypingAnimation);
}

// The label is needed twice: the delegate paints and measures it, the view uses it in the context
// menu. Its length sets the width of the action, so the kept layouts no longer fit and are
// dropped.
void TutorConversationView::setCopyText(const QString &text)
{
    m_copyText = text;
    m_delegate->setCopyText(text);
    m_delegate->invalidateAll();
    scheduleDelayedItemsLayout();
}

// Looks at the last row alone, since that is where the model puts the typing row. Gives an invalid
// index when there is no model, no row or no typing.
QModelIndex TutorConversationView::typingIndex() const
{
    if (!model() || model()->rowCount() == 0)
        return {};
    const QModelIndex last = model()->index(model()->rowCount() - 1, 0);
    return last.data(TutorConversationModel::IsTypingRole).toBool() ? last : QModelIndex();
}

// Runs on each insert and removal, so a message added while the dots show must leave the running
// clock alone. Stopping it when the row is gone ends the repaints.
void TutorConversationView::syncTypingAnimation()
{
    const bool typing = typingIndex().isValid();
    if (typing && m_typingClock->state() != QAbstractAnimation::Running)
        m_typingClock->start();
    else if (!typing && m_typingClock->state() == QAbstractAnimation::Running)
        m_typingClock->stop();
}

void TutorConversationView::scrollToBottom()
{
    // With `this` as context the call is dropped if the view is destroyed within the 100 ms.
    QTimer::singleShot(100, this, [this] {
        if (!isVisible())
            return;
        // Two animations at once would both set the scroll bar. The pointer is a QPointer, so it
        // is null again once a finished animation has deleted itself.
        if (m_scrollAnimation)
            m_scrollAnimation->deleteLater();
        // New rows are laid out late, so without this the maximum read below could still be that
        // of the shorter list. The end value is read once: rows that arrive during the animation
        // need another call.
        executeDelayedItemsLayout();
        auto *animation = new QPropertyAnimation(verticalScrollBar(), "value", this);
        animation->setStartValue(verticalScrollBar()->value());
        animation->setEndValue(verticalScrollBar()->maximum());
        animation->setDuration(300);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        m_scrollAnimation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void TutorConversationView::jumpToBottom()
{
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// Takes the text from the model, not from the layout, so a copy keeps its real line breaks; both
// count positions alike. Rows are searched from the newest back. Empty when there is no selection
// or when its two ends meet.
QString TutorConversationView::selectedText() const
{
    if (m_selKey.isEmpty() || m_selAnchor < 0 || m_selCursor < 0 || m_selAnchor == m_selCursor || !model())
        return {};
    for (int row = model()->rowCount() - 1; row >= 0; --row) {
        const QModelIndex index = model()->index(row, 0);
        if (index.data(TutorConversationModel::RowKeyRole).toString() != m_selKey)
            continue;
        const QString text = index.data(Qt::DisplayRole).toString();
        // The cursor may lie before the anchor: 9 and 4 give the 5 characters from position 4. The
        // clamp keeps both ends inside the text.
        const int from = std::clamp(std::min(m_selAnchor, m_selCursor), 0, int(text.size()));
        const int to = std::clamp(std::max(m_selAnchor, m_selCursor), 0, int(text.size()));
        return text.mid(from, to - from);
    }
    return {};
}

// With an empty text the clipboard keeps what it had and no signal is sent.
void TutorConversationView::copyToClipboard(const QString &text)
{
    if (text.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    Q_EMIT copied(text);
}

// Tests the copy action first, then the text, and otherwise drops the selection. Pressing the copy
// action just remembers the row; copying waits for the release.
void TutorConversationView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    m_copyPressedKey.clear();
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const auto l = m_delegate->layoutFor(index);
        const QPoint inRow = event->position().toPoint() - visualRect(index).topLeft();
        const QString key = index.data(TutorConversationModel::RowKeyRole).toString();
        if (l->copy.contains(inRow)) {
            m_copyPressedKey = key;
            return;
        }
        const int pos = TutorBubbleDelegate::positionAt(*l, inRow, false);
        if (pos >= 0) {
            m_selKey = key;
            // Both ends start at the same place, so nothing is selected until the pointer moves;
            // an earlier selection is replaced.
            m_selAnchor = m_selCursor = pos;
            m_selecting = true;
            m_delegate->setSelection(key, pos, pos);
            viewport()->update();
            return;
        }
    }
    // Other buttons leave the selection alone, so a right click can still offer it in the context
    // menu.
    if (!m_selKey.isEmpty() && event->button() == Qt::LeftButton) {
        m_selKey.clear();
        m_delegate->clearSelection();
        viewport()->update();
    }
}

void TutorConversationView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (m_selecting && model()) {
        // The selection stays inside the bubble where it began.
        for (int row = 0; row < model()->rowCount(); ++row) {
            const QModelIndex index = model()->index(row, 0);
            if (index.data(TutorConversationModel::RowKeyRole).toString() != m_selKey)
                continue;
            const auto l = m_delegate->layoutFor(index);
            // Clamped, so dragging past the bubble extends the selection to the start or end of
            // the text instead of giving -1.
            m_selCursor = TutorBubbleDelegate::positionAt(*l, p - visualRect(index).topLeft(), true);
            m_delegate->setSelection(m_selKey, m_selAnchor, m_selCursor);
            viewport()->update(visualRect(index));
            break;
        }
        return;
    }
    const QModelIndex index = indexAt(p);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (index.isValid()) {
        const auto l = m_delegate->layoutFor(index);
        const QPoint inRow = p - visualRect(index).topLeft();
        if (l->copy.contains(inRow))
            shape = Qt::PointingHandCursor;
        else if (l->text && l->bubble.contains(inRow))
            shape = Qt::IBeamCursor;
    }
    viewport()->setCursor(shape);
}

// Copies when the button is released over the copy action of the row where it was pressed, so
// sliding off before letting go cancels it.
void TutorConversationView::mouseReleaseEvent(QMouseEvent *event)
{
    m_selecting = false;
    if (!m_copyPressedKey.isEmpty()) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && index.data(TutorConversationModel::RowKeyRole).toString() == m_copyPressedKey) {
            const auto l = m_delegate->layoutFor(index);
            if (l->copy.contains(event->position().toPoint() - visualRect(index).topLeft()))
                copyToClipboard(index.data(Qt::DisplayRole).toString());
        }
        m_copyPressedKey.clear();
    }
}

void TutorConversationView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click selects the whole message.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.data(TutorConversationModel::IsTypingRole).toBool())
        return;
    const auto l = m_delegate->layoutFor(index);
    if (!l->bubble.contains(event->position().toPoint() - visualRect(index).topLeft()))
        return;
    // The end is the full length of the message, even when the bubble shows it cut, so a copy
    // takes all of it. m_selecting stays false, so moving the mouse before the release does not
    // shrink the selection.
    m_selKey = index.data(TutorConversationModel::RowKeyRole).toString();
    m_selAnchor = 0;
    m_selCursor = int(index.data(Qt::DisplayRole).toString().size());
    m_delegate->setSelection(m_selKey, m_selAnchor, m_selCursor);
    viewport()->update();
}

// Copy prefers the selected text and falls back to the whole current message, but not to the
// typing dots. Escape is handled here just while a selection is held; otherwise it goes on to the
// list, like the remaining keys.
void TutorConversationView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        QString text = selectedText();
        if (text.isEmpty() && currentIndex().isValid()
            && !currentIndex().data(TutorConversationModel::IsTypingRole).toBool())
            text = currentIndex().data(Qt::DisplayRole).toString();
        copyToClipboard(text);
        return;
    }
    if (event->key() == Qt::Key_Escape && !m_selKey.isEmpty()) {
        m_selKey.clear();
        m_delegate->clearSelection();
        viewport()->update();
        return;
    }
    QListView::keyPressEvent(event);
}

// A selection wins over the message under the pointer, even if it lies in another bubble. With
// neither, no menu opens.
void TutorConversationView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    QString text = selectedText();
    if (text.isEmpty() && index.isValid() && !index.data(TutorConversationModel::IsTypingRole).toBool())
        text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    QMenu menu(this);
    QAction *copy = menu.addAction(m_copyText);
    // The text is captured by value, so what gets copied is what was chosen when the menu opened,
    // even if rows are added meanwhile.
    connect(copy, &QAction::triggered, this, [this, text] { copyToClipboard(text); });
    menu.exec(event->globalPos());
}

void TutorConversationView::resizeEvent(QResizeEvent *event)
{
    // Has to be read before the base class handles the resize, which can change the scroll range.
    // Within 2 px of the end counts as being there, and so does a list too short to scroll.
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum() - 2;
    QListView::resizeEvent(event);
    if (atEnd)
        QTimer::singleShot(0, this, [this] { jumpToBottom(); });
}

void TutorConversationView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange) {
        // Clearing comes before the new layout, which would otherwise take its row heights from
        // the old entries.
        m_delegate->invalidateAll();
        scheduleDelayedItemsLayout();
    }
}
