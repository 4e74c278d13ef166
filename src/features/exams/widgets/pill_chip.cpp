/*
 * Paints a pill-shaped chip with an optional icon and a text in the colours its owner sets. The
 * size policy is fixed, so layouts use exactly what sizeHint() returns, and paintEvent() divides
 * that space with the same constants and font. A change to the padding, icon or gap must therefore
 * be made in both.
 */
#include "features/exams/widgets/pill_chip.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHeight = 28;
constexpr int kPadding = 10;
constexpr int kIcon = 16;
constexpr int kGap = 4;
} // namespace

PillChip::PillChip(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QFont PillChip::textFont() const
{
    QFont f = AppTheme::current().text.labelLarge.font();
    f.setWeight(QFont::DemiBold);
    // Gives all digits the same width, so a changing number does not make the text shift.
    if (m_tabular)
        f.setFeature(QFont::Tag("tnum"), 1);
    return f;
}

void PillChip::setText(const QString &text)
{
    if (text == m_text)
        return;
    // With tabular digits, "09:59" and "09:58" are equally wide, so only a repaint is needed;
    // "9:59" to "10:00" adds a character and asks for a new layout. This relies on texts of equal
    // length differing only in their digits.
    const bool widthMayChange = text.size() != m_text.size() || !m_tabular;
    m_text = text;
    setAccessibleName(text);
    if (widthMayChange)
        updateGeometry();
    update();
}

void PillChip::setIconName(const QString &iconName)
{
    m_icon = iconName;
    updateGeometry();
    update();
}

void PillChip::setColors(const QColor &foreground, const QColor &background)
{
    if (foreground == m_foreground && background == m_background)
        return;
    m_foreground = foreground;
    m_background = background;
    update();
}

void PillChip::setTabularDigits(bool tabular)
{
    m_tabular = tabular;
    updateGeometry();
}

QSize PillChip::sizeHint() const
{
    const QFontMetrics fm(textFont());
    // A text 40 pixels wide needs 20 + 40 = 60, and 80 with an icon and its gap.
    int w = 2 * kPadding + fm.horizontalAdvance(m_text);
    if (!m_icon.isEmpty())
        w += kIcon + kGap;
    return {w, kHeight};
}

void PillChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the smoothed edge inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, m_background);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = kPadding;
    const int contentWidth = width() - 2 * kPadding;
    QRect textRect(kPadding, 0, contentWidth, height());
    if (!m_icon.isEmpty()) {
        QRectF iconRect(rtl ? width() - kPadding - kIcon : x, (height() - kIcon) / 2.0, kIcon, kIcon);
        MaterialIcon::paint(p, iconRect, m_icon, MaterialIcon::Style::Filled, kIcon, m_foreground, rtl);
        // The icon sits on the leading side and the text gets the rest. At width 80, left to right
        // puts the icon at 10 and the text at 30; right to left puts the icon at 54 and the text
        // at 10. The text is 40 wide either way.
        textRect = rtl ? QRect(kPadding, 0, contentWidth - kIcon - kGap, height())
                       : QRect(kPadding + kIcon + kGap, 0, contentWidth - kIcon - kGap, height());
    }
    p.setFont(textFont());
    p.setPen(m_foreground);
    p.drawText(textRect, Qt::AlignCenter, m_text);
}
