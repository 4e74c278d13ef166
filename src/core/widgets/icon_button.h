#pragma once
// A round icon-only button. Its tooltip doubles as the accessible name, which screen readers
// need because the button has no text.
#include "core/widgets/material_button.h"

class IconButton : public MaterialButton {
    Q_OBJECT
public:
    IconButton(const QString &iconName, const QString &toolTip, QWidget *parent = nullptr);

    // Icon glyph size and the square the button occupies (default 20 in 40).
    void setIconSizes(int iconPixelSize, int boxSize);
    // An invalid colour means the theme's muted text colour.
    void setIconColor(const QColor &color);
    void setToolTipText(const QString &text);
};
