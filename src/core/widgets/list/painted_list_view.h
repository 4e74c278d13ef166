#pragma once
// A virtualized list for thousands of rows of varying height (messages, conversations, the topic
// catalogue, report rows, exams). Only the rows on screen are laid out and painted; each row's
// layout comes from a PaintedRowDelegate that caches it per row and width. Rows not yet laid out
// take an estimated height, corrected when they come near the screen without moving what the
// reader sees.
//
// - Chat-like lists call setBottomAnchored(true): the list opens at its end and stays there when
//   rows arrive at the end while the reader is at the end; scrollToEnd() jumps there.
// - Rows inserted above the first visible row (older messages) never move the visible rows.
// - Paging: with a PagedListModelBase the view calls fetchMore() when the reader comes within
//   fetchMargin() pixels of the edge where pages arrive (the top for Prepend models, the bottom
//   for Append models) or the rows do not fill the view. Other models are asked at the bottom.
// - Right to left: rows are painted and hit-tested through the delegate with option.direction.
// - Screen readers see a list whose children are the rows: name from Qt::AccessibleTextRole (else
//   the display text), description from Qt::AccessibleDescriptionRole, role from
//   PagedListModelBase::AccessibleRoleRole (else ListItem).
// - Keyboard: Up/Down, Page Up/Down, Home/End move the current row; selection as set by
//   setSelectionMode (single selection by default). Rows are not edited in place.
// Set the delegate with setRowDelegate(), not setItemDelegate().
#include <QAbstractItemView>
#include <QList>

class PaintedRowDelegate;

class PaintedListView : public QAbstractItemView {
    Q_OBJECT

public:
    explicit PaintedListView(QWidget *parent = nullptr);
    ~PaintedListView() override;

    // The delegate that lays out and paints rows; the view does not take ownership. Without one (or
    // once it is destroyed) the view uses its own TextRowDelegate.
    void setRowDelegate(PaintedRowDelegate *delegate);
    PaintedRowDelegate *rowDelegate() const { return m_delegate; }

    void setBottomAnchored(bool anchored);
    bool isBottomAnchored() const { return m_bottomAnchored; }
    // Whether the last row's bottom edge is in view (always true for an empty list).
    bool isAtEnd() const;
    void scrollToEnd();

    // Pixels from the paging edge at which the next page is requested (default 40).
    void setFetchMargin(int pixels) { m_fetchMargin = pixels; }
    int fetchMargin() const { return m_fetchMargin; }
    // How many times the view has looked at its paging edge: it does after every scroll, layout
    // and show, once the event loop runs. No page asked for means something only after a look.
    int fetchChecks() const { return m_fetchChecks; }

    // Top of a row in content coordinates and the total content height (estimates included).
    int rowTop(int row) const;
    int contentHeight() const;
    // Rows laid out exactly so far (the rest carry estimates).
    int measuredRowCount() const;

    // QAbstractItemView
    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void reset() override;
    void doItemsLayout() override;

Q_SIGNALS:
    // The reader picked a row: one click on it, or Enter or Space on the current row (those keys are
    // kept by the list only while something listens here). Unlike activated(), it comes once per
    // click whatever the platform's activation rule.
    void rowChosen(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void verticalScrollbarValueChanged(int value) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Anchor {
        int row = -1; // first row at least partly visible
        int offset = 0; // pixels of that row above the viewport's top
    };

    QStyleOptionViewItem baseOption() const;
    int rowCount() const;
    // Lays out a row exactly if it still carries an estimate.
    void measure(int row, const QStyleOptionViewItem &base);
    void rebuildOffsets() const;
    void resetHeights();
    // Every row falls back to its present height as an estimate (width, font or theme changed).
    void remeasureAll();
    // Lays out the rows that will be on screen, fixes the scroll range and puts the anchor back.
    void relayout();
    void anchorAt(int contentY);
    // Scrolls so that the bottom of `row` meets the bottom of the viewport.
    void placeRowBottom(int row, const QStyleOptionViewItem &base);
    int rowAtY(int contentY) const;
    void queueFetch();
    void maybeFetch();
    void afterRowsRemoved();
    bool rowsKeyed() const;

    PaintedRowDelegate *m_delegate = nullptr;
    PaintedRowDelegate *m_ownDelegate = nullptr;
    QList<int> m_heights; // per row; exact or estimated
    QList<bool> m_measured; // per row
    mutable QList<int> m_tops; // prefix sums of m_heights, one entry more than rows
    mutable bool m_topsDirty = true;
    int m_layoutWidth = -1;
    Anchor m_anchor;
    bool m_bottomAnchored = false;
    bool m_stickToEnd = false; // the reader is at the end of an anchored list
    bool m_settingScroll = false;
    bool m_inRelayout = false;
    bool m_fetchQueued = false;
    int m_fetchMargin = 40;
    int m_fetchChecks = 0;
    QList<QMetaObject::Connection> m_modelConnections;
    QMetaObject::Connection m_delegateGone;
};
