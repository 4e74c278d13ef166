/*
 * Presents a painted list to assistive technology, although its rows are not widgets. Child
 * numbers run through the model's rows first and then through the placed widgets, and child(),
 * indexOfChild() and childCount() must agree on that numbering. Row interfaces are created on
 * first request, registered with Qt and remembered by persistent index, so they follow their row
 * when it moves. Each row interface reads the model and the view at the time of the call and turns
 * invalid once either its row or the view is gone.
 */
#include "core/widgets/list/painted_list_accessible.h"

#include "core/list/paged_list_model.h"
#include "core/widgets/list/painted_list_view.h"

#include <QItemSelectionModel>
#include <QWidget>
#include <QWindow>

namespace {

// Qt asks each installed factory by class name; null means this one does not serve the object and
// lets the search go on.
QAccessibleInterface *createListAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("PaintedListView") && object && object->isWidgetType())
        return new PaintedListAccessible(static_cast<PaintedListView *>(object));
    return nullptr;
}

// Row interfaces are kept while their rows exist; beyond this many, those of removed rows go.
constexpr int purgeThreshold = 512;

} // namespace

PaintedListAccessible::PaintedListAccessible(PaintedListView *view) : QAccessibleWidget(view, QAccessible::List) {}

PaintedListAccessible::~PaintedListAccessible()
{
    // Rows have no QObject whose destruction would release their interfaces, so the registered
    // ones are deleted by id here.
    for (QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

void PaintedListAccessible::installFactory()
{
    // A function-local static runs its initialiser once per process, so building many views still
    // installs a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(createListAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

PaintedListView *PaintedListAccessible::view() const { return static_cast<PaintedListView *>(widget()); }

int PaintedListAccessible::rowCount() const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

QList<QWidget *> PaintedListAccessible::placedWidgets() const
{
    QList<QWidget *> out;
    const auto collect = [&out](QWidget *parent, const QWidget *skip) {
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            // The scroll area's own parts: the viewport and the scroll bars' containers.
            if (!w || w == skip || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_scrollarea")))
                continue;
            out.append(w);
        }
    };
    // The viewport is skipped as a child of the view, then searched itself, because overlays may
    // be parented to either one.
    collect(view(), view()->viewport());
    collect(view()->viewport(), nullptr);
    return out;
}

int PaintedListAccessible::childCount() const { return rowCount() + int(placedWidgets().size()); }

void PaintedListAccessible::purge() const
{
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        // A persistent index becomes invalid when its row is removed, which marks the interface as
        // disposable. Those of living rows stay, so the table can grow past the threshold.
        if (!it.key().isValid()) {
            QAccessible::deleteAccessibleInterface(*it);
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
}

QAccessibleInterface *PaintedListAccessible::child(int index) const
{
    const int rows = rowCount();
    // Numbers past the rows select placed widgets: with 10 rows, child 11 is placed[1]. A number
    // beyond both groups gives null.
    if (index >= rows) {
        const QList<QWidget *> placed = placedWidgets();
        return index - rows < placed.size() ? QAccessible::queryAccessibleInterface(placed[index - rows]) : nullptr;
    }
    if (index < 0)
        return nullptr;
    const QModelIndex modelIndex = view()->model()->index(index, 0, view()->rootIndex());
    const QPersistentModelIndex key(modelIndex);
    // Returning the registered interface keeps a row's identity and id stable between calls; a
    // second one would look like another object to the client.
    if (auto it = m_rows.constFind(key); it != m_rows.cend())
        return QAccessible::accessibleInterface(*it);
    if (m_rows.size() >= purgeThreshold)
        purge();
    auto *row = new PaintedRowAccessible(view(), modelIndex);
    m_rows.insert(key, QAccessible::registerAccessibleInterface(row));
    return row;
}

int PaintedListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // A row answers with its present model row, not the number it was first requested under, so
    // the result stays right after insertions above it.
    if (const auto *row = dynamic_cast<const PaintedRowAccessible *>(child))
        return row->isValid() ? row->index().row() : -1;
    auto *w = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
    const qsizetype placed = w ? placedWidgets().indexOf(w) : -1;
    return placed < 0 ? -1 : rowCount() + int(placed);
}

QAccessibleInterface *PaintedListAccessible::childAt(int x, int y) const
{
    // Placed widgets lie over the rows, so they are tested first; otherwise the row beneath a
    // button would be reported. The point is in screen coordinates and is mapped for each widget.
    for (QWidget *w : placedWidgets())
        if (w->isVisible() && w->rect().contains(w->mapFromGlobal(QPoint(x, y))))
            return QAccessible::queryAccessibleInterface(w);
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(local);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *PaintedListAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
}

PaintedRowAccessible::PaintedRowAccessible(PaintedListView *view, const QModelIndex &index)
    : m_view(view), m_index(index)
{}

// Both can vanish while a client still holds the interface: the guarded pointer clears with the
// view, the persistent index with the row.
bool PaintedRowAccessible::isValid() const { return m_view && m_index.isValid(); }

QWindow *PaintedRowAccessible::window() const { return m_view ? m_view->window()->windowHandle() : nullptr; }

QAccessibleInterface *PaintedRowAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString PaintedRowAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name: {
        // The accessible text takes precedence; a model that supplies none is announced by its
        // display text.
        const QString name = m_index.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : name;
    }
    case QAccessible::Description:
        return m_index.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QRect PaintedRowAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect r = m_view->visualRect(m_index);
    // visualRect() is relative to the viewport and follows scrolling, while accessibility wants
    // screen coordinates.
    return {m_view->viewport()->mapToGlobal(r.topLeft()), r.size()};
}

QAccessible::Role PaintedRowAccessible::role() const
{
    // The model may name another role as an integer; without one, or for a dead row, it is a plain
    // list item.
    const QVariant role = isValid() ? m_index.data(PagedListModelBase::AccessibleRoleRole) : QVariant();
    return role.isValid() ? QAccessible::Role(role.toInt()) : QAccessible::ListItem;
}

QAccessible::State PaintedRowAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.selectable = true;
    s.focusable = true;
    if (const QItemSelectionModel *selection = m_view->selectionModel())
        s.selected = selection->isSelected(m_index);
    // The current row counts as focused only while the view itself has the keyboard focus.
    s.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
    if (!m_view->visualRect(m_index).intersects(m_view->viewport()->rect()))
        s.offscreen = true;
    return s;
}
