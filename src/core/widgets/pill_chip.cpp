/*
 * Measures and paints a pill whose size follows its text, icon and digit mode. Setters ask for a
 * new layout when the width may change and for a repaint when the look does. sizeHint() and
 * paintEvent() share the font, the constants and the digit-cell measure; they must stay in step or
 * the text no longer fits the pill.
 */
#include "core/widgets/pill_chip.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

namespace {
// Digits drawn in cells of the widest digit's width: a counting clock keeps its width and its
// characters stay put.
int digitCell(const QFontMetrics &fm)
{
    int w = 0;
    for (char c = '0'; c <= '9'; ++c)
        w = std::max(w, fm.horizontalAdvance(QLatin1Char(c)));
    return w;
}

// Digits count as one cell each, while other characters such as ":" keep their natural advance.
int tabularWidth(const QFontMetrics &fm, const QString &text)
{
    const int cell = digitCell(fm);
    int w = 0;
    for (QChar c : text)
        w += c.isDigit() ? cell : fm.horizontalAdvance(c);
    return w;
}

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
    return f;
}

void PillChip::setText(const QString &text)
{
    if (text == m_text)
        return;
    // With tabular digits, equal length is taken as equal width: going from "09:59" to "10:00"
    // repaints without a new layout of the parent.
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
    // Text 40 wide with an icon gives 2 * 10 + 40 + 16 + 4 = 80; without the icon it is 60.
    int w = 2 * kPadding + (m_tabular ? tabularWidth(fm, m_text) : fm.horizontalAdvance(m_text));
    if (!m_icon.isEmpty())
        w += kIcon + kGap;
    return {w, kHeight};
}

void PillChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge inside the widget. At height 28 the radius
    // is 13.5, which makes the ends full half circles.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, m_background);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = kPadding;
    const int contentWidth = width() - 2 * kPadding;
    QRect textRect(kPadding, 0, contentWidth, height());
    if (!m_icon.isEmpty()) {
        // In a chip 80 wide the icon starts at 10 and the text spans 30 to 70. Right to left, the
        // icon starts at 54 and the text spans 10 to 50, leaving the same gap of 4.
        QRectF iconRect(rtl ? width() - kPadding - kIcon : x, (height() - kIcon) / 2.0, kIcon, kIcon);
        MaterialIcon::paint(p, iconRect, m_icon, MaterialIcon::Style::Filled, kIcon, m_foreground, rtl);
        textRect = rtl ? QRect(kPadding, 0, contentWidth - kIcon - kGap, height())
                       : QRect(kPadding + kIcon + kGap, 0, contentWidth - kIcon - kGap, height());
    }
    p.setFont(textFont());
    p.setPen(m_foreground);
    if (!m_tabular) {
        p.drawText(textRect, Qt::AlignCenter, m_text);
        return;
    }
    const QFontMetrics fm(p.font());
    const int cell = digitCell(fm);
    // Centres the whole run first; each character is then centred in its own cell, so a narrow "1"
    // does not shift its neighbours.
    qreal x0 = textRect.left() + (textRect.width() - tabularWidth(fm, m_text)) / 2.0;
    for (QChar c : m_text) {
        const int w = c.isDigit() ? cell : fm.horizontalAdvance(c);
        p.drawText(QRectF(x0, textRect.top(), w, textRect.height()), Qt::AlignCenter, QString(c));
        x0 += w;
    }
}
