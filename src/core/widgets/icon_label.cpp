#include "core/widgets/icon_label.h"

#include "core/widgets/kit_paint.h"

#include <QPainter>

IconLabel::IconLabel(const QString &iconName, int pixelSize, QWidget *parent)
    : QWidget(parent), m_name(iconName), m_pixelSize(pixelSize)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitPaint::followTheme(this);
}

void IconLabel::setIconName(const QString &name, MaterialIcon::Style style)
{
    m_name = name;
    m_style = style;
    update();
}

void IconLabel::setPixelSize(int pixelSize)
{
    m_pixelSize = pixelSize;
    updateGeometry();
    update();
}

void IconLabel::setColor(const QColor &color)
{
    m_color = color;
    m_role = nullptr;
    update();
}

void IconLabel::setPaletteColor(QColor ThemePalette::*role)
{
    m_role = role;
    update();
}

QSize IconLabel::sizeHint() const { return {m_pixelSize, m_pixelSize}; }

void IconLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The primary colour as an icon on a card or the page: the brand blue that reads there (its light
    // tint in the dark theme, where the deep blue is 2.1:1).
    const ThemeTokens &t = AppTheme::current();
    const QColor color = m_role == &ThemePalette::primary ? t.colors.brandForeground
        : m_role                                          ? t.palette.*m_role
                                                          : m_color;
    MaterialIcon::paint(p, rect(), m_name, m_style, m_pixelSize, color, isRightToLeft());
}
