/*
 * Answers size and paint requests from one hash of finished layouts. Both sizeHint() and paint()
 * go through rowLayout(), which returns the stored entry or calls the subclass's layoutRow() and
 * stores the result. A counter stamps each entry on use, and evict() reads those stamps to find
 * the oldest. The hash, counter and height totals are mutable because the delegate interface is
 * const.
 */
#include "core/widgets/list/painted_row_delegate.h"

#include "core/list/paged_list_model.h"

#include <QPainter>

#include <algorithm>
#include <vector>

PaintedRowDelegate::PaintedRowDelegate(QObject *parent) : QAbstractItemDelegate(parent) {}

PaintedRowDelegate::~PaintedRowDelegate() = default;

QString PaintedRowDelegate::rowKey(const QModelIndex &index)
{
    const QVariant key = index.data(PagedListModelBase::RowKeyRole);
    if (key.isValid())
        return key.toString();
    // Row 7 without a model key becomes "#7".
    return QLatin1Char('#') + QString::number(index.row());
}

std::shared_ptr<const RowLayout> PaintedRowDelegate::rowLayout(const QStyleOptionViewItem &option,
                                                               const QModelIndex &index) const
{
    const QString key = rowKey(index);
    const int width = option.rect.width();
    auto it = m_cache.find(key);
    // A key has one entry, so a new width or direction misses here and the insert below overwrites
    // the old layout.
    if (it != m_cache.end() && it->width == width && it->direction == option.direction) {
        it->used = ++m_tick;
        return it->layout;
    }
    std::shared_ptr<const RowLayout> layout = layoutRow(option, index);
    ++m_computed;
    m_heightSum += layout->height;
    m_cache.insert(key, Entry{layout, width, option.direction, ++m_tick});
    // The new entry has the highest stamp, so it survives this eviction.
    if (m_cache.size() > m_capacity)
        evict();
    return layout;
}

void PaintedRowDelegate::evict() const
{
    // Drop the least recently used quarter in one pass, so eviction costs O(1) per layout made.
    std::vector<quint64> ticks;
    ticks.reserve(m_cache.size());
    for (const Entry &e : std::as_const(m_cache))
        ticks.push_back(e.used);
    // Stamps are unique, so exactly a quarter goes: 301 entries give index 75, and the 75 with
    // lower stamps are erased, leaving 226.
    const auto cut = ticks.begin() + qsizetype(ticks.size()) / 4;
    std::nth_element(ticks.begin(), cut, ticks.end());
    const quint64 limit = *cut;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->used < limit)
            it = m_cache.erase(it);
        else
            ++it;
    }
}

int PaintedRowDelegate::estimateHeight(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_computed > 0 ? int(m_heightSum / m_computed) : 48;
}

void PaintedRowDelegate::invalidate(const QString &key) { m_cache.remove(key); }

void PaintedRowDelegate::invalidateAll() { m_cache.clear(); }

void PaintedRowDelegate::setLayoutCacheCapacity(int rows)
{
    // The floor of 8 means evict() never runs on an empty hash, where *cut would be invalid.
    m_capacity = std::max(rows, 8);
    if (m_cache.size() > m_capacity)
        evict();
}

QSize PaintedRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {option.rect.width(), rowLayout(option, index)->height};
}

void PaintedRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Holding the shared pointer keeps the layout alive if paintRow() causes an eviction.
    const std::shared_ptr<const RowLayout> layout = rowLayout(option, index);
    painter->save();
    paintRow(painter, option, index, *layout);
    painter->restore();
}

FixedHeightRowDelegate::FixedHeightRowDelegate(int rowHeight, QObject *parent)
    : PaintedRowDelegate(parent), m_rowHeight(rowHeight)
{}

std::unique_ptr<RowLayout> FixedHeightRowDelegate::layoutRow(const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto layout = std::make_unique<RowLayout>();
    layout->height = m_rowHeight;
    return layout;
}
