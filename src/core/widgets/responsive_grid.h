#pragma once
// Tiles in equal columns, in reading order (mirrored right to left). The columns come from one of
// two rules: as many as tiles of a minimum width fit (clamped to 1..maximum, 12 pixels apart), or
// the fewest that keep every tile within a maximum width. Tiles keep their own height unless the
// layout gives them an aspect ratio. Hidden tiles take no place.
#include <QLayout>
#include <QList>
#include <QWidget>

namespace tile_grid {
inline constexpr int kSpacing = 12;
// width / minTileWidth, clamped to 1..maxColumns.
int columns(int width, int minTileWidth, int maxColumns = 4);
// The fewest columns that keep every tile at most `maxTileWidth` wide, `spacing` apart.
int cappedColumns(int width, int maxTileWidth, int spacing);
double tileWidth(int width, int columns, int spacing = kSpacing);
} // namespace tile_grid

class ResponsiveTileLayout : public QLayout {
public:
    // Columns by minimum tile width, 12 apart.
    explicit ResponsiveTileLayout(int minTileWidth, int maxColumns = 4, QWidget *parent = nullptr);
    // Columns by maximum tile width, `spacing` apart.
    static ResponsiveTileLayout *capped(int maxTileWidth, int spacing, QWidget *parent = nullptr);
    ~ResponsiveTileLayout() override;

    // Every tile `aspect` times as wide as high instead of its own height (0: own height).
    void setAspect(double aspect) { m_aspect = aspect; }
    // The preferred width the layout asks for (by default the tile width it was made with).
    void setHintWidth(int width) { m_hintWidth = width; }
    int columns(int width) const;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_minTileWidth = 0;
    int m_maxColumns = 4;
    int m_maxTileWidth = 0; // > 0: columns by maximum tile width
    int m_spacing = tile_grid::kSpacing;
    double m_aspect = 0;
    int m_hintWidth = 0;
};

class ResponsiveTileGrid : public QWidget {
    Q_OBJECT
public:
    explicit ResponsiveTileGrid(int minTileWidth, int maxColumns = 4, QWidget *parent = nullptr);
    // Replaces the tiles (the grid takes ownership). No tiles: the grid takes no space.
    void setTiles(const QList<QWidget *> &tiles);
    void addTile(QWidget *tile);
    int tileCount() const { return m_layout->count(); }

private:
    ResponsiveTileLayout *m_layout;
};
