/*
 * Places items left to right and starts a new row when the next one would not fit. Both
 * heightForWidth and setGeometry run place, so the measured height and the real arrangement cannot
 * drift apart.
 */
#include "core/widgets/flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(int spacing, QWidget *parent) : FlowLayout(spacing, Hint::widestItem, parent) {}

FlowLayout::FlowLayout(int spacing, Hint hint, QWidget *parent) : QLayout(parent), m_gap(spacing), m_hint(hint)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items; takeAt hands each one over for deletion.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowLayout::sizeHint() const
{
    if (m_hint == Hint::widestItem)
        return minimumSize();
    int w = 0, h = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        w += item->sizeHint().width() + m_gap;
        h = std::max(h, item->sizeHint().height());
    }
    // Removes the gap after the last item: widths 50 and 30 with gap 8 give 88.
    return {std::max(0, w - m_gap), h};
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect &rect, bool apply) const
{
    const QWidget *owner = parentWidget();
    const Qt::LayoutDirection dir = owner ? owner->layoutDirection() : Qt::LeftToRight;
    int x = rect.x(), y = rect.y(), lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // The first item of a row never wraps, however wide. At width 100 and gap 8, items of 60
        // and 40 need 108, so the second moves down.
        if (x > rect.x() && x + size.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QStyle::visualRect(dir, rect, QRect(QPoint(x, y), size)));
        x += size.width() + m_gap;
        lineHeight = std::max(lineHeight, size.height());
    }
    return y + lineHeight - rect.y();
}
