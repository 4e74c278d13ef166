#pragma once
// Cards in as many equal columns as the width allows: columns = width / minimum tile width,
// clamped to 1..maximum, 12 pixels apart; tiles keep their own height and flow in reading order.
#include <QLayout>
#include <QList>
#include <QWidget>

namespace tile_grid {
inline constexpr int kSpacing = 12;
int columns(int width, int minTileWidth, int maxColumns = 4);
double tileWidth(int width, int columns);
} // namespace tile_grid

class ResponsiveTileLayout : public QLayout {
public:
    explicit ResponsiveTileLayout(int minTileWidth, int maxColumns = 4, QWidget *parent = nullptr);
    ~ResponsiveTileLayout() override;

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
    int m_minTileWidth;
    int m_maxColumns;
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
