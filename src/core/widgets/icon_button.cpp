/*
 * Configures MaterialButton as a fixed-size icon button, passing the icon, sizes and colour on to
 * the base class's state.
 */
#include "core/widgets/icon_button.h"

IconButton::IconButton(const QString &iconName, const QString &toolTip, QWidget *parent)
    : MaterialButton(Variant::Icon, QString(), parent)
{
    setIconName(iconName);
    setToolTipText(toolTip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconButton::setIconSizes(int iconPixelSize, int boxSize)
{
    m_iconPixelSize = iconPixelSize;
    m_iconBoxSize = boxSize;
    // The box size affects layout, so the parent is told before the repaint.
    updateGeometry();
    update();
}

void IconButton::setIconColor(const QColor &color) { setAccentColor(color); }

void IconButton::setToolTipText(const QString &text)
{
    setToolTip(text);
    setAccessibleName(text);
}
