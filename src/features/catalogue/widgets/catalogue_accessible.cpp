/*
 * Presents a grid that paints its own tiles, and so has no child widgets for them, to Qt's
 * accessibility framework as a list with one item per tile. The factory creates the list object;
 * child() creates tile items on demand, and clear() deletes them. An item knows its tile just by
 * flat number and asks the grid for the rest, so the grid has to report replaced tiles through
 * contentChanged() and a moved focus through currentChanged().
 */
#include "features/catalogue/widgets/catalogue_accessible.h"

#include "core/widgets/topic_tile.h"
#include "features/catalogue/widgets/catalogue_grid.h"

#include <QWindow>

namespace {

// One tile as a list item. A client may hold it after the grid is gone or has fewer tiles, so the
// grid is a QPointer and name, place and state start with an isValid() check.
class TileAccessible : public QAccessibleInterface {
public:
    TileAccessible(CatalogueGrid *grid, int tile) : m_grid(grid), m_tile(tile) {}

    bool isValid() const override { return m_grid && m_tile < m_grid->tileCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        const Topic *topic = m_grid->tileTopic(m_tile);
        return topic_tile::accessibleName(*topic, {topic->completionPercentage > 0, false});
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // tileRect() is relative to the viewport with scrolling already taken off; accessibility
        // clients expect screen coordinates.
        const QRect r = m_grid->tileRect(m_tile);
        return {m_grid->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused = m_grid->hasFocus() && m_grid->currentTile() == m_tile;
        s.offscreen = !m_grid->tileRect(m_tile).intersects(m_grid->viewport()->rect());
        return s;
    }
    int tile() const { return m_tile; }

private:
    QPointer<CatalogueGrid> m_grid;
    int m_tile;
};

QAccessibleInterface *createCatalogueAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("CatalogueGrid") && object && object->isWidgetType())
        return new CatalogueAccessible(static_cast<CatalogueGrid *>(object));
    return nullptr;
}

CatalogueAccessible *existing(CatalogueGrid *grid)
{
    // Querying would create an interface, so nothing is built while accessibility is not in use.
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<CatalogueAccessible *>(QAccessible::queryAccessibleInterface(grid));
}

} // namespace

CatalogueAccessible::CatalogueAccessible(CatalogueGrid *grid) : QAccessibleWidget(grid, QAccessible::List) {}

CatalogueAccessible::~CatalogueAccessible() { clear(); }

void CatalogueAccessible::installFactory()
{
    // Each grid's constructor calls installFactory(); a static local runs its initializer once, so
    // the factory is registered once.
    static const bool installed = [] {
        QAccessible::installFactory(createCatalogueAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// QAccessible owns the registered items, so they are deleted through it by id. The stored ids go
// too, or child() would look up deleted items.
void CatalogueAccessible::clear()
{
    for (QAccessible::Id id : std::as_const(m_tiles))
        QAccessible::deleteAccessibleInterface(id);
    m_tiles.clear();
}

void CatalogueAccessible::contentChanged(CatalogueGrid *grid)
{
    if (CatalogueAccessible *a = existing(grid)) {
        // Clearing first makes a client that asks again on the reset get new items.
        a->clear();
        QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
}

void CatalogueAccessible::currentChanged(CatalogueGrid *grid, int tile)
{
    if (!existing(grid))
        return;
    QAccessibleEvent event(grid, QAccessible::Focus);
    event.setChild(tile);
    QAccessible::updateAccessibility(&event);
}

CatalogueGrid *CatalogueAccessible::grid() const { return static_cast<CatalogueGrid *>(widget()); }

int CatalogueAccessible::childCount() const { return grid()->tileCount(); }

QAccessibleInterface *CatalogueAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (auto it = m_tiles.constFind(index); it != m_tiles.cend())
        return QAccessible::accessibleInterface(*it);
    // Registering hands the item to QAccessible and gives the id kept in m_tiles, so asking twice
    // for tile 3 yields the same object until clear() runs.
    auto *tile = new TileAccessible(grid(), index);
    m_tiles.insert(index, QAccessible::registerAccessibleInterface(tile));
    return tile;
}

int CatalogueAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *tile = dynamic_cast<const TileAccessible *>(child);
    return tile && tile->isValid() ? tile->tile() : -1;
}

QAccessibleInterface *CatalogueAccessible::childAt(int x, int y) const
{
    // Headings, gaps and margins give -1, hence no child.
    const int tile = grid()->tileAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return tile >= 0 ? child(tile) : nullptr;
}

QAccessibleInterface *CatalogueAccessible::focusChild() const
{
    return grid()->currentTile() >= 0 ? child(grid()->currentTile()) : nullptr;
}
