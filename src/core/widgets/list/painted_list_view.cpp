/*
 * Shows a model as a vertical list of delegate-painted rows with differing heights, measuring just
 * the rows that come near the viewport. Other rows carry estimated heights; running tops built
 * from both give positions and the scroll range. The reading position is an anchor, a row plus a
 * pixel offset into it, so corrected heights elsewhere do not move what is on screen. Model,
 * scroll, resize and theme changes adjust heights or anchor and then call relayout(), which
 * measures, sets the scroll bar, repaints and queues a fetch check. A bottom-anchored list instead
 * follows its end while it is scrolled there.
 */
#include "core/widgets/list/painted_list_view.h"

#include "core/list/paged_list_model.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/list/painted_list_accessible.h"
#include "core/widgets/list/text_row_delegate.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int wheelStep = 24; // pixels per wheel notch line
} // namespace

PaintedListView::PaintedListView(QWidget *parent) : QAbstractItemView(parent)
{
    PaintedListAccessible::installFactory();
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(wheelStep);
    // Qt no longer clears the viewport before painting, so paintEvent() has to fill the whole
    // exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_ownDelegate = new TextRowDelegate(this);
    // Null selects the view's own delegate, which therefore has to exist before this call.
    setRowDelegate(nullptr);
    // Colours are read at paint time; a theme may still change fonts, so rows are laid out again.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] { remeasureAll(); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT rowChosen(index);
    });
}

void PaintedListView::keyPressEvent(QKeyEvent *event)
{
    // Only a list whose rows are picked keeps these keys; elsewhere Enter still reaches the page.
    static const QMetaMethod chosen = QMetaMethod::fromSignal(&PaintedListView::rowChosen);
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()
        && event->modifiers() == Qt::NoModifier && isSignalConnected(chosen)) {
        Q_EMIT rowChosen(currentIndex());
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

PaintedListView::~PaintedListView()
{
    // A delegate that is this view's child dies after this body; it must not call back into a view
    // that is half gone.
    disconnect(m_delegateGone);
}

void PaintedListView::setRowDelegate(PaintedRowDelegate *delegate)
{
    // The previous delegate's destroyed signal must be cut first, or its later death would replace
    // the new delegate.
    disconnect(m_delegateGone);
    m_delegate = delegate ? delegate : m_ownDelegate;
    if (m_delegate != m_ownDelegate) // a delegate that dies first leaves the view its own
        m_delegateGone = connect(m_delegate, &QObject::destroyed, this, [this] { setRowDelegate(nullptr); });
    setItemDelegate(m_delegate);
    // Heights from another delegate mean nothing for this one, so even the estimates are taken
    // again.
    resetHeights();
    relayout();
}

void PaintedListView::setModel(QAbstractItemModel *model)
{
    // The old model may outlive its use here; left connected, its signals would go on changing
    // this view's layout.
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    QAbstractItemView::setModel(model);
    if (!model)
        return;
    // rowsAboutToBeRemoved() trims the heights, but layout has to wait for this signal, when the
    // model's row count has shrunk too.
    m_modelConnections << connect(model, &QAbstractItemModel::rowsRemoved, this, &PaintedListView::afterRowsRemoved);
    // Rows reordered: the per-row figures no longer belong to their rows.
    const auto reordered = [this] {
        resetHeights();
        relayout();
    };
    m_modelConnections << connect(model, &QAbstractItemModel::layoutChanged, this, reordered);
    m_modelConnections << connect(model, &QAbstractItemModel::rowsMoved, this, reordered);
}

void PaintedListView::reset()
{
    QAbstractItemView::reset();
    m_anchor = {};
    // A bottom-anchored list opens at its end after a reset, any other at its first row.
    m_stickToEnd = m_bottomAnchored;
    m_delegate->invalidateAll();
    resetHeights();
    relayout();
}

void PaintedListView::doItemsLayout()
{
    // Catches rows that changed without a matching update of the heights before the base class
    // goes on to updateGeometries() and so to relayout().
    if (m_heights.size() != rowCount())
        resetHeights();
    QAbstractItemView::doItemsLayout();
}

// ---- row geometry -----------------------------------------------------------------------------

int PaintedListView::rowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

bool PaintedListView::rowsKeyed() const
{
    // The first row speaks for the whole model. An empty model counts as unkeyed, which merely
    // costs an extra cache invalidation.
    return rowCount() > 0 && model()->index(0, 0, rootIndex()).data(PagedListModelBase::RowKeyRole).isValid();
}

QStyleOptionViewItem PaintedListView::baseOption() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, viewport()->width(), 0);
    option.direction = layoutDirection();
    option.font = font();
    // The style option carries the view's focus; it is removed here so that paintEvent() can give
    // it to the current row alone.
    option.state &= ~QStyle::State_HasFocus;
    return option;
}

void PaintedListView::resetHeights()
{
    const int n = rowCount();
    const QStyleOptionViewItem base = baseOption();
    m_heights.resize(n);
    m_measured.fill(false, n);
    // At least one pixel per row keeps the tops strictly increasing, which rowAtY() needs to tell
    // rows apart, and makes the loops that fill a viewport advance.
    for (int r = 0; r < n; ++r)
        m_heights[r] = std::max(1, m_delegate->estimateHeight(base, model()->index(r, 0, rootIndex())));
    // Recording the width stops relayout() from taking these fresh estimates for ones made at
    // another width.
    m_layoutWidth = base.rect.width();
    m_topsDirty = true;
}

void PaintedListView::remeasureAll()
{
    m_delegate->invalidateAll();
    // Old heights stay in place as estimates, so the scroll range does not collapse while rows
    // wait to be measured again.
    m_measured.fill(false);
    relayout();
}

// Replaces a row's estimate by the height of its real layout, once until the row is marked
// unmeasured again. It may leave the tops outdated, so callers run rebuildOffsets() before reading
// them.
void PaintedListView::measure(int row, const QStyleOptionViewItem &base)
{
    if (m_measured[row])
        return;
    const int h = std::max(1, m_delegate->rowLayout(base, model()->index(row, 0, rootIndex()))->height);
    m_measured[row] = true;
    if (h != m_heights[row]) {
        m_heights[row] = h;
        m_topsDirty = true;
    }
}

void PaintedListView::rebuildOffsets() const
{
    if (!m_topsDirty && m_tops.size() == m_heights.size() + 1)
        return;
    // One entry more than there are rows: heights 20, 30, 10 give tops 0, 20, 50, 60. The last is
    // the content height, row + 1 gives a row's bottom, and an empty list still has its single 0.
    m_tops.resize(m_heights.size() + 1);
    int y = 0;
    for (qsizetype r = 0; r < m_heights.size(); ++r) {
        m_tops[r] = y;
        y += m_heights[r];
    }
    m_tops[m_heights.size()] = y;
    m_topsDirty = false;
}

int PaintedListView::rowTop(int row) const
{
    rebuildOffsets();
    return m_tops.value(std::clamp<qsizetype>(row, 0, m_heights.size()));
}

int PaintedListView::contentHeight() const
{
    rebuildOffsets();
    return m_tops.last();
}

int PaintedListView::measuredRowCount() const { return int(m_measured.count(true)); }

int PaintedListView::rowAtY(int contentY) const
{
    rebuildOffsets();
    const int n = int(m_heights.size());
    if (n == 0)
        return -1;
    // Finds the first top beyond contentY and steps back one. With tops 0, 20, 50, y 19 is row 0
    // and y 20 is row 1. Positions above or below the content clamp to the first or last row.
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cbegin() + n, contentY);
    return std::clamp(int(it - m_tops.cbegin()) - 1, 0, n - 1);
}

void PaintedListView::anchorAt(int contentY)
{
    const int row = rowAtY(contentY);
    // With tops 0, 20, 50, y 35 becomes row 1, offset 15. Reading m_tops directly is fine because
    // rowAtY() has just rebuilt it.
    m_anchor = row < 0 ? Anchor{} : Anchor{row, contentY - m_tops[row]};
}

// Moves the anchor so that the row's bottom meets the viewport's bottom. The rows above are
// measured first, since the anchor falls among them and estimates would shift the result. Row
// bottom 60 in a 40 pixel viewport anchors at 20; near the top it stops at 0. The caller still has
// to run relayout().
void PaintedListView::placeRowBottom(int row, const QStyleOptionViewItem &base)
{
    const int viewHeight = viewport()->height();
    int filled = 0;
    for (int r = row; r >= 0 && filled < viewHeight; --r) {
        measure(r, base);
        filled += m_heights[r];
    }
    rebuildOffsets();
    anchorAt(std::max(0, m_tops[row + 1] - viewHeight));
}

void PaintedListView::relayout()
{
    // Setting the scroll range can show or hide the bar, which resizes the viewport and leads back
    // here; such nested calls are dropped.
    if (m_inRelayout || !model())
        return;
    m_inRelayout = true;
    if (m_heights.size() != rowCount())
        resetHeights();
    const QStyleOptionViewItem base = baseOption();
    if (base.rect.width() != m_layoutWidth) {
        // Every layout depends on the width; old heights stay as estimates until rows come back.
        m_measured.fill(false);
        m_layoutWidth = base.rect.width();
    }
    const int n = int(m_heights.size());
    const int viewHeight = viewport()->height();
    int value = 0;
    // Measured upwards from the last row until the viewport is full, so the end position rests on
    // real heights where it matters.
    if (n > 0 && m_stickToEnd) {
        int filled = 0;
        for (int r = n - 1; r >= 0 && filled < viewHeight; --r) {
            measure(r, base);
            filled += m_heights[r];
        }
        rebuildOffsets();
        value = std::max(0, m_tops[n] - viewHeight);
    } else if (n > 0) {
        // Rows may have gone since the anchor was taken; an unusable one falls back to the start
        // of the nearest existing row.
        if (m_anchor.row < 0 || m_anchor.row >= n)
            m_anchor = {std::clamp(m_anchor.row, 0, n - 1), 0};
        // Rows from the anchor down; then, if the list ends before the viewport does, rows above.
        for (int pass = 0; pass < 3; ++pass) {
            rebuildOffsets();
            value = m_tops[m_anchor.row] + m_anchor.offset;
            // y starts above the viewport by the anchor's offset, so a half-scrolled row counts
            // just with its visible part.
            for (int r = m_anchor.row, y = -m_anchor.offset; r < n && y < viewHeight; ++r) {
                measure(r, base);
                y += m_heights[r];
            }
            rebuildOffsets();
            const int maxValue = std::max(0, m_tops[n] - viewHeight);
            // Ten rows of 20 in a 100 pixel viewport, anchored at row 9, ask for 180 but clamp to
            // 100. That exposes rows 5 to 8, still unmeasured, so the next pass starts at row 5.
            value = std::clamp(m_tops[m_anchor.row] + m_anchor.offset, 0, maxValue);
            const int first = rowAtY(value);
            bool complete = true;
            for (int r = first, y = m_tops[first] - value; r < n && y < viewHeight; ++r) {
                complete = complete && m_measured[r];
                y += m_heights[r];
            }
            // Re-anchoring at the clamped position makes the next pass measure from the row that
            // is now on top.
            anchorAt(value);
            if (complete)
                break;
        }
    }
    rebuildOffsets();
    const int maxValue = std::max(0, (n > 0 ? m_tops[n] : 0) - viewHeight);
    QScrollBar *bar = verticalScrollBar();
    // The bar reports its own changes through verticalScrollbarValueChanged(); the flag keeps
    // those from being taken for scrolling by the user.
    m_settingScroll = true;
    bar->setPageStep(std::max(1, viewHeight));
    bar->setRange(0, maxValue);
    bar->setValue(value);
    m_settingScroll = false;
    // The anchor is refreshed in the stick-to-end case as well, so a later release of the end
    // carries on from the same place.
    if (n > 0)
        anchorAt(bar->value());
    // A list short enough to fit has maxValue 0 and therefore keeps sticking to its end.
    if (m_bottomAnchored)
        m_stickToEnd = bar->value() >= maxValue;
    m_inRelayout = false;
    viewport()->update();
    queueFetch();
}

// ---- paging -----------------------------------------------------------------------------------

void PaintedListView::queueFetch()
{
    if (m_fetchQueued || !model())
        return;
    m_fetchQueued = true;
    // Waiting for the event loop merges many layouts into one check and keeps a fetch from
    // inserting rows in the middle of a layout or paint.
    QTimer::singleShot(0, this, [this] {
        m_fetchQueued = false;
        maybeFetch();
    });
}

void PaintedListView::maybeFetch()
{
    ++m_fetchChecks;
    QAbstractItemModel *m = model();
    // A hidden view asks for no pages; viewportEvent() queues the check again when it is shown.
    if (!m || !isVisible() || !m->canFetchMore(rootIndex()))
        return;
    const auto *paged = qobject_cast<PagedListModelBase *>(m);
    const bool above = paged && paged->direction() == PageDirection::Prepend;
    const QScrollBar *bar = verticalScrollBar();
    const bool unfilled = contentHeight() <= viewport()->height();
    // A model that prepends is watched at the top, others at the bottom, where maximum 1000 and
    // value 900 leave 100 pixels to go.
    const bool nearEdge = above ? bar->value() <= m_fetchMargin : bar->maximum() - bar->value() <= m_fetchMargin;
    // Rows that arrive go through rowsInserted() and relayout(), which queues another check, so
    // pages keep coming until the viewport is filled and the edge is far enough away.
    if (unfilled || nearEdge)
        m->fetchMore(rootIndex());
}

// ---- bottom anchoring -------------------------------------------------------------------------

void PaintedListView::setBottomAnchored(bool anchored)
{
    m_bottomAnchored = anchored;
    m_stickToEnd = anchored && isAtEnd();
    if (anchored && rowCount() == 0)
        m_stickToEnd = true;
    relayout();
}

bool PaintedListView::isAtEnd() const
{
    const QScrollBar *bar = verticalScrollBar();
    return rowCount() == 0 || bar->value() >= bar->maximum();
}

void PaintedListView::scrollToEnd()
{
    const int n = rowCount();
    if (n == 0)
        return;
    // The flag makes later layouts follow the end too, while the plain anchor is a single jump
    // that rows appended afterwards do not pull along.
    if (m_bottomAnchored)
        m_stickToEnd = true;
    else
        placeRowBottom(n - 1, baseOption());
    relayout();
}

// ---- QAbstractItemView ------------------------------------------------------------------------

QRect PaintedListView::visualRect(const QModelIndex &index) const
{
    // An index from elsewhere, or a row the heights do not cover yet, gets an empty rectangle.
    // Rows scrolled out of view still get one, with coordinates outside the viewport.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || index.row() >= m_heights.size())
        return {};
    rebuildOffsets();
    return {0, m_tops[index.row()] - verticalOffset(), viewport()->width(), m_heights[index.row()]};
}

void PaintedListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model() || index.row() >= m_heights.size())
        return;
    const int row = index.row();
    const QStyleOptionViewItem base = baseOption();
    // The target gets its real height first, as an estimate would put its bottom edge in the wrong
    // place.
    measure(row, base);
    rebuildOffsets();
    const int value = verticalOffset();
    const int viewHeight = viewport()->height();
    const int top = m_tops[row];
    const int bottom = m_tops[row + 1];
    switch (hint) {
    // Moves as little as possible: a row cut off above goes to the top, one cut off below to the
    // bottom. A row in view returns early and leaves anchor and end-sticking untouched.
    case EnsureVisible:
        if (top < value)
            m_anchor = {row, 0};
        else if (bottom > value + viewHeight)
            placeRowBottom(row, base);
        else
            return;
        break;
    case PositionAtTop:
        m_anchor = {row, 0};
        break;
    case PositionAtBottom:
        placeRowBottom(row, base);
        break;
    case PositionAtCenter:
        placeRowBottom(row, base);
        // Half the spare height goes above the row: top 500, height 40 and a 300 pixel viewport
        // give 500 - 130 = 370.
        anchorAt(std::max(0, top - (viewHeight - (bottom - top)) / 2));
        break;
    }
    // Otherwise relayout() would ignore the new anchor and go to the end. If the target lies at
    // the end of a bottom-anchored list, relayout() turns sticking on again.
    m_stickToEnd = false;
    relayout();
}

QModelIndex PaintedListView::indexAt(const QPoint &point) const
{
    if (!model() || m_heights.isEmpty() || !viewport()->rect().contains(point))
        return {};
    const int y = point.y() + verticalOffset();
    // rowAtY() would clamp to the last row, but a click in the empty space below the rows should
    // hit nothing.
    if (y >= contentHeight())
        return {};
    return model()->index(rowAtY(y), 0, rootIndex());
}

QModelIndex PaintedListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int n = rowCount();
    if (n == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        // Without a current row, whichever key was pressed starts from the first row on screen
        // rather than from the top of the list.
        const int first = rowAtY(verticalOffset());
        return model()->index(first < 0 ? 0 : first, 0, rootIndex());
    }
    int row = current.row();
    const int viewHeight = viewport()->height();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = n - 1;
        break;
    case MovePageUp:
        // With 20 pixel rows and a 100 pixel viewport, page up from row 10 looks at y 101, row 5,
        // and page down at y 299, row 14. The min and max still move by one when a row is taller
        // than the viewport.
        row = std::min(row - 1, rowAtY(rowTop(row) - viewHeight + 1));
        break;
    case MovePageDown:
        row = std::max(row + 1, rowAtY(rowTop(row) + viewHeight - 1));
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(std::clamp(row, 0, n - 1), 0, rootIndex());
}

int PaintedListView::horizontalOffset() const { return 0; }

int PaintedListView::verticalOffset() const { return verticalScrollBar()->value(); }

bool PaintedListView::isIndexHidden(const QModelIndex &) const { return false; }

void PaintedListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!model() || m_heights.isEmpty() || !selectionModel())
        return;
    const QRect r = rect.normalized();
    // The rectangle is in viewport coordinates. rowAtY() clamps, so dragging past either end
    // selects up to the first or last row.
    const int first = rowAtY(r.top() + verticalOffset());
    const int last = rowAtY(r.bottom() + verticalOffset());
    const QItemSelection selection(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion PaintedListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.bottom() >= m_heights.size())
            continue;
        const QRect top = visualRect(model()->index(range.top(), 0, rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), 0, rootIndex()));
        // A range is contiguous, so uniting its first and last row covers those between without
        // visiting them.
        region += (top | bottom) & viewport()->rect();
    }
    return region;
}

void PaintedListView::updateGeometries()
{
    // Not the base version: its look-ahead fetch assumes pages arrive at the bottom.
    updateEditorGeometries();
    relayout();
}

// No pixels are shifted; painting reads the bar's value, so a full repaint shows the new position.
void PaintedListView::scrollContentsBy(int, int) { viewport()->update(); }

void PaintedListView::verticalScrollbarValueChanged(int value)
{
    if (m_settingScroll)
        return;
    // Anchor and sticking are both updated before relayout(), which would otherwise put the old
    // position back. Scrolling away from the end releases a bottom-anchored list, returning to it
    // makes it stick again.
    anchorAt(value);
    if (m_bottomAnchored)
        m_stickToEnd = value >= verticalScrollBar()->maximum();
    relayout();
}

void PaintedListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &)
{
    if (!topLeft.isValid() || topLeft.parent() != rootIndex())
        return;
    const int last = std::min<int>(bottomRight.row(), int(m_heights.size()) - 1);
    for (int r = topLeft.row(); r <= last; ++r) {
        // Just the changed rows lose their cached layout. Their old heights serve as estimates, so
        // the content does not jump before they are measured.
        m_delegate->invalidate(PaintedRowDelegate::rowKey(model()->index(r, 0, rootIndex())));
        m_measured[r] = false;
    }
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        for (int r = topLeft.row(); r <= last; ++r) {
            QAccessibleEvent event(this, QAccessible::NameChanged);
            // The accessible list numbers rows before its placed widgets, so a row number is also
            // its child number.
            event.setChild(r);
            QAccessible::updateAccessibility(&event);
        }
    }
#endif
    relayout();
}

void PaintedListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // Not the base version: it schedules a fetch whenever the last row shows, which for lists
    // paged at the top would load the whole history.
    if (parent != rootIndex() || !model())
        return;
    const int count = end - start + 1;
    // Without keys a cached layout cannot be matched to a row whose position has shifted, so the
    // whole cache goes.
    if (!rowsKeyed())
        m_delegate->invalidateAll();
    const QStyleOptionViewItem base = baseOption();
    m_heights.insert(start, count, 0);
    m_measured.insert(start, count, false);
    for (int r = start; r <= end; ++r)
        m_heights[r] = std::max(1, m_delegate->estimateHeight(base, model()->index(r, 0, rootIndex())));
    m_topsDirty = true;
    // Rows above the reading position push it down by exactly their height: nothing visible moves.
    if (m_anchor.row >= 0 && start <= m_anchor.row)
        m_anchor.row += count;
    relayout();
}

void PaintedListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // Runs while model and heights still match, because the base class may move the current row
    // away from those being removed and scroll to it.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    if (parent != rootIndex() || end >= m_heights.size())
        return;
    const int count = end - start + 1;
    m_heights.remove(start, count);
    m_measured.remove(start, count);
    m_topsDirty = true;
    // Removing rows 3 to 5 turns anchor row 12 into 9. An anchor inside the range goes to the row
    // that takes its place, and relayout() clamps it if there is none.
    if (m_anchor.row > end)
        m_anchor.row -= count;
    else if (m_anchor.row >= start)
        m_anchor = {start, 0};
}

void PaintedListView::afterRowsRemoved()
{
    if (!rowsKeyed())
        m_delegate->invalidateAll();
    relayout();
}

void PaintedListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Not the base version: it fetches when the last row becomes current (see rowsInserted).
    if (previous.isValid())
        update(previous);
    if (current.isValid()) {
        if (isVisible() && hasAutoScroll())
            scrollTo(current);
        update(current);
    }
#if QT_CONFIG(accessibility)
    if (current.isValid() && hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
}

// ---- painting and events ----------------------------------------------------------------------

void PaintedListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), AppTheme::current().palette.surface);
    const int n = int(m_heights.size());
    // Between the two removal steps the heights are already shorter than the model; painting then
    // would pair rows with the wrong heights.
    if (!model() || n == 0 || n != rowCount())
        return;
    const int value = verticalOffset();
    const QRect area = event->rect();
    const int first = rowAtY(value + area.top());
    // Rows shown for the first time since a change carry estimates: lay them out before painting.
    for (int r = first, y = m_tops[first] - value; r < n && y <= area.bottom(); ++r) {
        if (!m_measured[r]) {
            // A single call is enough, since relayout() measures the whole visible stretch. It
            // also requests another repaint, which finds the rows measured and so does not repeat
            // this.
            relayout();
            break;
        }
        y += m_heights[r];
    }
    const QStyleOptionViewItem base = baseOption();
    const QModelIndex current = currentIndex();
    const QItemSelectionModel *selection = selectionModel();
    const bool focused = hasFocus();
    // Read again rather than reusing value, because the layout above may have moved the scroll
    // position.
    const int top = verticalOffset();
    for (int r = rowAtY(top + area.top()); r < n && m_tops[r] - top <= area.bottom(); ++r) {
        const QModelIndex index = model()->index(r, 0, rootIndex());
        QStyleOptionViewItem option = base;
        option.rect = QRect(0, m_tops[r] - top, base.rect.width(), m_heights[r]);
        if (selection && selection->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focused && index == current)
            option.state |= QStyle::State_HasFocus;
        m_delegate->paint(&painter, option, index);
    }
}

void PaintedListView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event); // lands in updateGeometries()
}

void PaintedListView::changeEvent(QEvent *event)
{
    // The base class handles the change first, so the rows are measured with the new font, style
    // or direction in effect.
    QAbstractItemView::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::StyleChange:
    case QEvent::LocaleChange:
        remeasureAll();
        break;
    default:
        break;
    }
}

bool PaintedListView::viewportEvent(QEvent *event)
{
    // Checks made while the view was hidden fetched nothing, so showing it has to start the paging
    // again.
    if (event->type() == QEvent::Show)
        queueFetch();
    return QAbstractItemView::viewportEvent(event);
}
