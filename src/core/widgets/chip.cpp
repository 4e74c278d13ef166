/*
 * A checkable pill-shaped button that sizes itself to its label and an optional leading icon.
 * hasLeadingIcon() is the shared rule for whether the icon slot exists: sizeHint() reserves the
 * space and paintEvent() fills it, so the two must keep using the same paddings and gaps. Checking
 * the chip can bring in a checkmark, and so change its width. A margin around the painted box is
 * kept free for the focus ring.
 */
#include "core/widgets/chip.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {
constexpr int chipHeight = 32;
constexpr int chipIcon = 16;
constexpr int iconGap = 6;
} // namespace

Chip::Chip(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    m_interaction = new InteractionTracker(this);
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitPaint::followTheme(this);
    // The checkmark can add or remove the icon slot, so the layout must ask for the size again; a
    // repaint alone would squeeze the label.
    connect(this, &QAbstractButton::toggled, this, [this] {
        updateGeometry();
        update();
    });
}

void Chip::setIconName(const QString &name)
{
    m_iconName = name;
    updateGeometry();
    update();
}

void Chip::setSecondary(bool secondary)
{
    m_secondary = secondary;
    update();
}

bool Chip::hasLeadingIcon() const { return !m_iconName.isEmpty() || (m_showsCheckmark && isChecked()); }

QSize Chip::sizeHint() const
{
    const ChipTokens &c = AppTheme::current().chip;
    const QFontMetricsF fm(c.label.font());
    // The text width is rounded up, plus 1 spare pixel, so that the label is not cut at its
    // natural size: 50.3 counts as 52. An icon adds 16 + 6 = 22.
    const int w
        = 2 * c.padH + int(std::ceil(fm.horizontalAdvance(text()))) + 1 + (hasLeadingIcon() ? chipIcon + iconGap : 0);
    return {w + 2 * KitPaint::focusMargin, chipHeight + 2 * KitPaint::focusMargin};
}

// Equal to the size hint, so layouts do not shrink the chip below its full label.
QSize Chip::minimumSizeHint() const { return sizeHint(); }

void Chip::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    const ChipTokens &c = t.chip;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const qreal m = KitPaint::focusMargin;
    const QRectF box = QRectF(rect()).adjusted(m + 0.5, m + 0.5, -m - 0.5, -m - 0.5);

    // The secondary colour shows only while the chip is checked.
    QColor fill = selected ? (m_secondary ? c.secondarySelected : c.selected) : c.background;
    QColor label = selected ? c.selectedLabel : c.label.color;
    // Comes after the selected colours on purpose: a disabled chip looks the same whether checked
    // or not, apart from its icon and border.
    if (!isEnabled()) {
        fill = c.disabled;
        label = AppColors::withAlpha(t.palette.onSurface, 0.38);
    }
    // A selected chip has no outline, and a fully transparent border colour also means no pen.
    p.setPen(selected || c.border.alpha() == 0 ? Qt::NoPen : QPen(c.border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, c.radius, c.radius);
    if (isEnabled() && (m_interaction->hovered() || isDown())) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(label, isDown() ? 0.12 : 0.08));
        p.drawRoundedRect(box, c.radius, c.radius);
    }
    if (m_interaction->keyboardFocus() && hasFocus())
        KitPaint::focusRing(p, box, c.radius);

    const int fm = KitPaint::focusMargin;
    QRect inner = rect().adjusted(c.padH + fm, 0, -c.padH - fm, 0);
    if (hasLeadingIcon()) {
        // The checkmark takes the place of the chip's own icon while it is selected, so there is
        // never a second slot.
        const QString icon = (m_showsCheckmark && selected) ? QStringLiteral("check") : m_iconName;
        const QRect iconRect = QStyle::visualRect(layoutDirection(), inner, QRect(inner.left(), 0, chipIcon, height()));
        MaterialIcon::paint(p, iconRect, icon, MaterialIcon::Style::Filled, chipIcon, label, isRightToLeft());
        // The label area is worked out left to right and then mirrored. If inner starts at 14 and
        // is 100 wide in a 128 wide chip, the label gets 78 px from x = 36, or from x = 14 in a
        // right-to-left layout, where the icon sits at 98.
        inner = QStyle::visualRect(
            layoutDirection(), rect(),
            QRect(inner.left() + chipIcon + iconGap, 0, inner.width() - chipIcon - iconGap, height()));
    }
    p.setFont(c.label.font());
    p.setPen(label);
    // Shortens the label only when the chip has been given less width than it asked for.
    p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, inner.width()));
}
