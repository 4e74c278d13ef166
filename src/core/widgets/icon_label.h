#pragma once
// A Material icon as a widget (decorative or informative), themed and mirrored when directional.
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"

#include <QWidget>

class IconLabel : public QWidget {
    Q_OBJECT
public:
    explicit IconLabel(const QString &iconName, int pixelSize = 24, QWidget *parent = nullptr);

    void setIconName(const QString &name, MaterialIcon::Style style = MaterialIcon::Style::Filled);
    QString iconName() const { return m_name; }
    void setPixelSize(int pixelSize);
    // A fixed colour, or (setPaletteColor) a palette role that follows theme switches.
    void setColor(const QColor &color);
    void setPaletteColor(QColor ThemePalette::*role);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    MaterialIcon::Style m_style = MaterialIcon::Style::Filled;
    int m_pixelSize;
    QColor m_color;
    QColor ThemePalette::*m_role = &ThemePalette::mutedText;
};
