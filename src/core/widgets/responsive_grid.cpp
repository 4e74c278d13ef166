/*
 * Arranges tiles in rows of equal columns and works out the height they take at a given width.
 * Both jobs go through place(): heightForWidth() only measures with it, while setGeometry() also
 * moves the items, so the height asked for and the height used come from the same arithmetic. The
 * grid widget wraps one such layout and passes its tiles on to it.
 */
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
    // Gaps are not counted: 960 wide with a minimum of 320 gives 3 columns, each 312 wide once two
    // 12-pixel gaps are taken out. The inner max keeps the upper bound at 1 or more, since
    // std::clamp needs low <= high.
    return std::clamp(width / minTileWidth, 1, std::max(1, maxColumns));
}

int cappedColumns(int width, int maxTileWidth, int spacing)
{
    // Adding one gap to the width pairs each tile with a gap. For 1000 wide, tiles up to 300 and
    // gaps of 12, 1012 / 312 is 3.24, so 4 columns of 241.
    return std::max(1, int(std::ceil(double(width + spacing) / double(maxTileWidth + spacing))));
}

double tileWidth(int width, int columns, int spacing) { return (width - (columns - 1) * double(spacing)) / columns; }

} // namespace tile_grid

ResponsiveTileLayout::ResponsiveTileLayout(int minTileWidth, int maxColumns, QWidget *parent)
    : QLayout(parent), m_minTileWidth(minTileWidth), m_maxColumns(maxColumns), m_hintWidth(minTileWidth)
{
    // place() uses the whole rectangle and does not read the margins.
    setContentsMargins(0, 0, 0, 0);
}

ResponsiveTileLayout *ResponsiveTileLayout::capped(int maxTileWidth, int spacing, QWidget *parent)
{
    auto *layout = new ResponsiveTileLayout(0, 1, parent);
    layout->m_maxTileWidth = maxTileWidth;
    layout->m_spacing = spacing;
    layout->m_hintWidth = maxTileWidth;
    return layout;
}

int ResponsiveTileLayout::columns(int width) const
{
    return m_maxTileWidth > 0 ? tile_grid::cappedColumns(width, m_maxTileWidth, m_spacing)
                              : tile_grid::columns(width, m_minTileWidth, m_maxColumns);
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
    return {m_hintWidth, heightForWidth(m_hintWidth)};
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
    const int cols = columns(rect.width());
    const double w = cols == 1 ? rect.width() : tile_grid::tileWidth(rect.width(), cols, m_spacing);
    const int fixedHeight = m_aspect > 0 ? int(std::lround(w / m_aspect)) : -1;
    const QWidget *owner = parentWidget();
    const Qt::LayoutDirection dir = owner ? owner->layoutDirection() : Qt::LeftToRight;
    int y = rect.y();
    int rowHeight = 0;
    int col = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // Rounding both edges instead of the width stops the error from adding up. At 1000 wide
        // with 3 columns the tiles span 0-325, 337-663 and 675-1000, so the last one ends on the
        // edge.
        const int x0 = int(std::lround(rect.x() + col * (w + m_spacing)));
        const int x1 = int(std::lround(rect.x() + col * (w + m_spacing) + w));
        const int h = fixedHeight >= 0  ? fixedHeight
            : item->hasHeightForWidth() ? item->heightForWidth(x1 - x0)
                                        : item->sizeHint().height();
        if (apply)
            item->setGeometry(QStyle::visualRect(dir, rect, QRect(x0, y, x1 - x0, h)));
        rowHeight = std::max(rowHeight, h);
        if (++col == cols) {
            col = 0;
            y += rowHeight + m_spacing;
            rowHeight = 0;
        }
    }
    // A full last row has already added its height and a gap, so that gap comes off; a partly
    // filled row still has to add its height.
    if (col == 0)
        y -= m_spacing;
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
    // The old tiles are deleted later, from the event loop, so a tile may cause its own
    // replacement. The new list must not contain a tile that is already in the grid.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (QWidget *t : tiles)
        addTile(t);
}

void ResponsiveTileGrid::addTile(QWidget *tile) { m_layout->addWidget(tile); }
