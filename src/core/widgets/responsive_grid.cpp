#include "core/widgets/responsive_grid.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tile_grid {

int columns(int width, int minTileWidth, int maxColumns)
{
    if (minTileWidth <= 0)
        return 1;
    return std::clamp(width / minTileWidth, 1, std::max(1, maxColumns));
}

double tileWidth(int width, int columns) { return (width - (columns - 1) * double(kSpacing)) / columns; }

} // namespace tile_grid

ResponsiveTileLayout::ResponsiveTileLayout(int minTileWidth, int maxColumns, QWidget *parent)
    : QLayout(parent), m_minTileWidth(minTileWidth), m_maxColumns(maxColumns)
{
    setContentsMargins(0, 0, 0, 0);
}

ResponsiveTileLayout::~ResponsiveTileLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ResponsiveTileLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *ResponsiveTileLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize ResponsiveTileLayout::sizeHint() const
{
    if (m_items.isEmpty())
        return {0, 0};
    return {m_minTileWidth, heightForWidth(m_minTileWidth)};
}

QSize ResponsiveTileLayout::minimumSize() const { return {0, 0}; }

int ResponsiveTileLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

void ResponsiveTileLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int ResponsiveTileLayout::place(const QRect &rect, bool apply) const
{
    if (m_items.isEmpty())
        return 0;
    const int cols = tile_grid::columns(rect.width(), m_minTileWidth, m_maxColumns);
    const double w = cols == 1 ? rect.width() : tile_grid::tileWidth(rect.width(), cols);
    const QWidget *owner = parentWidget();
    const Qt::LayoutDirection dir = owner ? owner->layoutDirection() : Qt::LeftToRight;
    int y = rect.y();
    int rowHeight = 0;
    int col = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const int x0 = int(std::lround(rect.x() + col * (w + tile_grid::kSpacing)));
        const int x1 = int(std::lround(rect.x() + col * (w + tile_grid::kSpacing) + w));
        const int h = item->hasHeightForWidth() ? item->heightForWidth(x1 - x0) : item->sizeHint().height();
        if (apply)
            item->setGeometry(QStyle::visualRect(dir, rect, QRect(x0, y, x1 - x0, h)));
        rowHeight = std::max(rowHeight, h);
        if (++col == cols) {
            col = 0;
            y += rowHeight + tile_grid::kSpacing;
            rowHeight = 0;
        }
    }
    if (col == 0)
        y -= tile_grid::kSpacing;
    else
        y += rowHeight;
    return y - rect.y();
}

ResponsiveTileGrid::ResponsiveTileGrid(int minTileWidth, int maxColumns, QWidget *parent)
    : QWidget(parent), m_layout(new ResponsiveTileLayout(minTileWidth, maxColumns, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ResponsiveTileGrid::setTiles(const QList<QWidget *> &tiles)
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (QWidget *t : tiles)
        addTile(t);
}

void ResponsiveTileGrid::addTile(QWidget *tile) { m_layout->addWidget(tile); }
