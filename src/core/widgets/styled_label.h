#pragma once
// A QLabel that takes one of the theme's text styles (font and colour) and follows theme switches.
// Unless given another alignment, its text starts at the reading start of the layout (the right
// edge in right-to-left layouts) whatever the script of the text, as the rest of the UI does.
#include "core/theme/app_theme.h"

#include <QLabel>

class StyledLabel : public QLabel {
    Q_OBJECT
public:
    using Role = TextStyle TextStyles::*;

    explicit StyledLabel(Role role, const QString &text = {}, QWidget *parent = nullptr);

    void setRole(Role role);
    // Replaces the style's colour; an invalid colour returns to it.
    void setColorOverride(const QColor &color);
    // A colour picked from the current theme's palette at every theme switch.
    void setPaletteColor(QColor ThemePalette::*color);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyStyle();
    void alignToReadingStart();

    Role m_role;
    QColor m_override;
    QColor ThemePalette::*m_paletteColor = nullptr;
};
