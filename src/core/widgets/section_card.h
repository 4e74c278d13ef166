#pragma once
// The parts of the home's section cards: the heading icon in a tinted square, the box shown when a
// section is empty, the outlined and tinted boxes, and the section card itself (heading, then tiles
// or the empty box).
#include "core/widgets/card.h"

#include <QColor>
#include <QList>

class IconLabel;
class ResponsiveTileGrid;
class StyledLabel;

class SectionIcon : public QWidget {
    Q_OBJECT
public:
    // The colour is read from the theme in force each time the icon paints (a colour taken once
    // would keep the light theme's shade on the dark card after a switch).
    using Colour = QColor (*)();
    SectionIcon(const QString &iconName, Colour color, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    Colour m_color;
};

// A rounded box in the tile colour with a muted icon and a centred text.
class EmptyBox : public QWidget {
    Q_OBJECT
public:
    explicit EmptyBox(const QString &iconName, QWidget *parent = nullptr);
    StyledLabel *label() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StyledLabel *m_text;
};

// A rounded box with a light border.
class OutlinedBox : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A rounded box filled with a colour at 10 % opacity.
class TintedBox : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setTint(const QColor &color);
    void setRadius(int radius) { m_radius = radius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
    int m_radius = 10;
};

class SectionCard : public Card {
    Q_OBJECT
public:
    SectionCard(const QString &iconName, SectionIcon::Colour color, const QString &emptyIconName,
                QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &subtitle, const QString &emptyText);
    // The tiles (owned from now on); none shows the empty box.
    void setTiles(const QList<QWidget *> &tiles);
    int tileCount() const;
    QList<QWidget *> tiles() const;
    bool showsEmpty() const;
    QString title() const;

private:
    StyledLabel *m_title;
    StyledLabel *m_subtitle;
    ResponsiveTileGrid *m_grid;
    EmptyBox *m_empty;
};
