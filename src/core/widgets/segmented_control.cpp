/*
 * Draws a row of equal segments and keeps one of them selected. Mouse presses and keys both end in
 * setCurrentIndex(), which checks the index, repaints and emits the change signal. Painting and
 * hit testing share segmentRect(), so a click lands on the segment that is drawn there, also in
 * right-to-left layouts. The hovered index is tracked separately and only affects painting.
 */
#include "core/widgets/segmented_control.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {
constexpr int trackPad = 3;
constexpr int controlHeight = 40;
constexpr int segmentPadH = 16;
constexpr int segmentIcon = 18;
constexpr int iconGap = 6;
} // namespace

SegmentedControl::SegmentedControl(QWidget *parent) : QWidget(parent)
{
    m_interaction = new InteractionTracker(this);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and the hover tint would
    // not follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitPaint::followTheme(this);
}

void SegmentedControl::setItems(const QStringList &labels, const QStringList &iconNames)
{
    m_labels = labels;
    m_icons = iconNames;
    // One icon entry per label is needed because sizeHint() and paintEvent() index m_icons by
    // label position; an empty name means no icon.
    while (m_icons.size() < m_labels.size())
        m_icons.append(QString());
    // The selection survives new items where it can: index 4 becomes 2 when only three items are
    // left, and the initial -1 becomes 0. This does not emit currentIndexChanged.
    m_current = labels.isEmpty() ? -1 : std::clamp(m_current, 0, int(labels.size()) - 1);
    updateGeometry();
    update();
}

void SegmentedControl::setCurrentIndex(int index)
{
    // Pressing the selected segment again, or pushing past either end with the arrow keys, stops
    // here, so the signal is sent only for a real change.
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    setAccessibleDescription(m_labels.at(index));
    update();
    Q_EMIT currentIndexChanged(index);
}

QSize SegmentedControl::sizeHint() const
{
    const TabTokens &tab = AppTheme::current().tab;
    const QFontMetricsF fm(tab.selected.font());
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        // The width is rounded up with a spare pixel. A label 60.2 wide takes 61 + 1 + 32 = 94, or
        // 118 with an icon.
        int w = int(std::ceil(fm.horizontalAdvance(m_labels.at(i)))) + 1 + 2 * segmentPadH;
        if (!m_icons.at(i).isEmpty())
            w += segmentIcon + iconGap;
        widest = std::max(widest, w);
    }
    // Segments share the width equally, so each one must have room for the widest: three segments
    // of 118 ask for 3 * 118 + 6 = 360.
    return {widest * std::max(1, count()) + 2 * trackPad, controlHeight};
}

QSize SegmentedControl::minimumSizeHint() const { return {count() * 48 + 2 * trackPad, controlHeight}; }

QRect SegmentedControl::segmentRect(int index) const
{
    const QRect track = rect().adjusted(trackPad, trackPad, -trackPad, -trackPad);
    const int n = std::max(1, count());
    // Each edge is computed from the full track width, so one segment's right edge is the next
    // one's left. A track of 100 with 3 segments splits at 0, 33, 66 and 100, leaving no gap from
    // rounding.
    const int left = track.left() + track.width() * index / n;
    const int right = track.left() + track.width() * (index + 1) / n;
    return QStyle::visualRect(layoutDirection(), rect(), QRect(left, track.top(), right - left, track.height()));
}

int SegmentedControl::indexAt(const QPoint &pos) const
{
    for (int i = 0; i < count(); ++i) {
        if (segmentRect(i).contains(pos))
            return i;
    }
    // Points on the padding around the track belong to no segment.
    return -1;
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal outerRadius = height() / 2.0;
    p.setPen(QPen(t.palette.border, 1));
    p.setBrush(t.palette.fieldFill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), outerRadius, outerRadius);

    for (int i = 0; i < count(); ++i) {
        const QRect seg = segmentRect(i);
        const qreal r = seg.height() / 2.0;
        const bool selected = i == m_current;
        p.setPen(Qt::NoPen);
        if (selected) {
            p.setBrush(t.palette.primary);
            p.drawRoundedRect(QRectF(seg), r, r);
        } else if (i == m_hovered && isEnabled()) {
            p.setBrush(AppColors::withAlpha(t.palette.onSurface, 0.06));
            p.drawRoundedRect(QRectF(seg), r, r);
        }
        if (selected && m_interaction->keyboardFocus() && hasFocus())
            KitPaint::focusRing(p, seg, r);
        const TextStyle &style = selected ? t.tab.selected : t.tab.unselected;
        const QColor color = selected ? t.palette.onPrimary : t.palette.mutedText;
        QFont font = style.font();
        const QFontMetrics fm(font);
        const bool hasIcon = !m_icons.at(i).isEmpty();
        const int iconW = hasIcon ? segmentIcon + iconGap : 0;
        // Painting keeps 8 pixels free on each side where sizeHint() asks for 16, so a somewhat
        // narrower control can still show the whole label before it is shortened.
        const QString label = fm.elidedText(m_labels.at(i), Qt::ElideRight, seg.width() - 2 * 8 - iconW);
        const int contentW = iconW + fm.horizontalAdvance(label);
        // Icon and label are centred as one group. Mirroring them inside the group, not the
        // widget, puts the icon on the reading side of its own label.
        const QRect group(seg.left() + (seg.width() - contentW) / 2, seg.top(), contentW, seg.height());
        if (hasIcon) {
            const QRect ir = QStyle::visualRect(layoutDirection(), group,
                                                QRect(group.left(), group.top(), segmentIcon, group.height()));
            MaterialIcon::paint(p, ir, m_icons.at(i), MaterialIcon::Style::Outlined, segmentIcon, color,
                                isRightToLeft());
        }
        const QRect tr = QStyle::visualRect(layoutDirection(), group,
                                            QRect(group.left() + iconW, group.top(), contentW - iconW, group.height()));
        p.setFont(font);
        p.setPen(color);
        p.drawText(tr, Qt::AlignCenter | Qt::TextSingleLine, label);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    const int i = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && i >= 0)
        setCurrentIndex(i);
}

void SegmentedControl::mouseMoveEvent(QMouseEvent *event)
{
    const int i = indexAt(event->position().toPoint());
    // Moves within one segment change nothing visible, so they cause no repaint.
    if (i != m_hovered) {
        m_hovered = i;
        update();
    }
}

void SegmentedControl::leaveEvent(QEvent *event)
{
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    // In right-to-left layouts the next segment lies to the left, so the Right key steps to the
    // lower index there.
    const int forward = isRightToLeft() ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Right:
        setCurrentIndex(std::clamp(m_current + forward, 0, count() - 1));
        return;
    case Qt::Key_Left:
        setCurrentIndex(std::clamp(m_current - forward, 0, count() - 1));
        return;
    case Qt::Key_Home:
        setCurrentIndex(0);
        return;
    case Qt::Key_End:
        setCurrentIndex(count() - 1);
        return;
    default:
        // The base class ignores keys it has no use for, which lets the parent widget handle them.
        QWidget::keyPressEvent(event);
    }
}
