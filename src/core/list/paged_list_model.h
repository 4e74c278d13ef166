#pragma once
// Models for long lists (messages, conversations, the topic catalogue, report rows, exams) that load
// their rows page by page and change them by key, announcing each change as a row range so that a
// view repaints, re-lays out and re-reads for screen readers only the rows that changed.
//
// A feature subclasses PagedListModel<Row> and writes three functions:
//
//     class MessageListModel : public PagedListModel<Message> {
//     public:
//         MessageListModel() : PagedListModel(PageDirection::Prepend) {}
//     protected:
//         QString keyOf(const Message &m) const override { return QString::number(m.id); }
//         QVariant rowData(const Message &m, int role) const override;   // DisplayRole, ...
//         QCoro::Task<Page> fetchPage() override;   // reads rows().front() for the "before" cursor
//     };
//
// Views call fetchMore() when the reader nears the edge where pages arrive; the first call on an
// empty model loads the first page. Only one page request runs at a time: fetchMore() while one is
// under way does nothing. Live events go through appendRows() / updateRow() / removeRowByKey().
#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <concepts>
#include <exception>
#include <utility>

// Where a newly fetched page goes: below the rows (catalogue, reports: "load more") or above them
// (a conversation: older messages).
enum class PageDirection { Append, Prepend };

// Paging state and the roles every painted list understands. Not used directly: see PagedListModel.
class PagedListModelBase : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // A stable text key per row (QString). Views key their cached layouts on it, so a row keeps
        // its layout when rows are inserted above it.
        RowKeyRole = Qt::UserRole + 0x0F00,
        // The row's role for screen readers (an int holding a QAccessible::Role); ListItem if absent.
        // The row's accessible name is Qt::AccessibleTextRole, else Qt::DisplayRole.
        AccessibleRoleRole,
    };

    explicit PagedListModelBase(PageDirection direction, QObject *parent = nullptr);

    PageDirection direction() const { return m_direction; }

    // True while more pages may exist, no page request is running and the last one did not fail.
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    // Starts loading the next page unless canFetchMore() is false.
    void fetchMore(const QModelIndex &parent = {}) override;

    bool isFetching() const { return m_fetching; }
    bool hasMorePages() const { return m_hasMore; }
    // The text of the last failed page request; empty after a success or retry().
    const QString &fetchError() const { return m_error; }
    // After a failure paging stops until this is called (a screen's "Retry"); it clears the error
    // and fetches again.
    void retry();

Q_SIGNALS:
    void fetchingChanged(bool fetching);
    // A page request failed with this message (the exception's text form).
    void fetchFailed(const QString &message);
    // A page arrived: `rows` rows were added (0 when the page held only known rows).
    void pageLoaded(int rows);

protected:
    // Runs one page request to its end; implemented by PagedListModel<Row>.
    virtual QCoro::Task<void> runFetch() = 0;

    void setHasMorePages(bool more) { m_hasMore = more; }
    // Bumped by every replacement of all rows: a page requested before it is dropped on arrival and
    // no longer blocks a new request.
    quint64 generation() const { return m_generation; }
    void newGeneration();
    void finishFetch(const QString &error);

private:
    PageDirection m_direction;
    bool m_fetching = false;
    bool m_hasMore = true;
    quint64 m_generation = 0;
    QString m_error;
};

template<typename Row>
class PagedListModel : public PagedListModelBase {
public:
    // One page as the server gave it, rows in display order (top to bottom).
    struct Page {
        QList<Row> rows;
        bool hasMore = false;
    };

    using PagedListModelBase::PagedListModelBase;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<Row> &rows() const { return m_rows; }
    const Row &at(int row) const { return m_rows.at(row); }
    // The row holding `key`, or -1.
    int indexOfKey(const QString &key) const;

    // Add rows below / above the present ones, in the order given. A row whose key is already
    // present replaces that row in place instead (one dataChanged), so a page that overlaps a live
    // event never shows a message twice.
    void appendRows(QList<Row> rows) { insertRows(std::move(rows), false); }
    void prependRows(QList<Row> rows) { insertRows(std::move(rows), true); }
    // Makes the rows equal to `rows` (a reload). Rows the old and new lists share at both ends stay
    // and signal dataChanged only if they differ; the middle is removed and inserted as one range
    // each. Starts a new paging generation: a page requested before is dropped; `hasMore` as given.
    void replaceRows(QList<Row> rows, bool hasMore);
    // Makes the rows equal to `rows` by key, row by row: rows whose key is gone are removed, new keys
    // are inserted where they belong, rows that changed place move (beginMoveRows) and rows that
    // changed content signal dataChanged. Never a reset, so selections and the current row follow
    // their rows. Keys in `rows` must be unique (a later duplicate is dropped). For lists reloaded
    // whole whose order changes (conversations sorted by their last message).
    void syncRows(QList<Row> rows);
    // Replaces the row with the same key; false when there is none.
    bool updateRow(Row row);
    bool removeRowByKey(const QString &key);
    // Empties the model and lets the next fetchMore() load the first page again.
    void clear() { replaceRows({}, true); }

protected:
    // The row's stable key (its id as text).
    virtual QString keyOf(const Row &row) const = 0;
    // The value of `role` for a row; RowKeyRole is answered by the base.
    virtual QVariant rowData(const Row &row, int role) const = 0;
    // Loads the next page: for Append models the page below rows().back(), for Prepend models the
    // page above rows().front(); the first page when rows() is empty. Throw (ApiException) on failure.
    // Parameters are read before the first co_await; the model may be gone when it resumes.
    // A list filled whole by replaceRows() (conversations, contacts, the tutor) keeps the default:
    // no further pages.
    virtual QCoro::Task<Page> fetchPage() { co_return Page{}; }

    static bool sameRow(const Row &a, const Row &b)
    {
        if constexpr (std::equality_comparable<Row>)
            return a == b;
        else
            return false;
    }

private:
    QCoro::Task<void> runFetch() override;
    void insertRows(QList<Row> rows, bool atTop);
    void keysChanged() { m_keyIndexValid = false; }
    void setRow(int i, Row row);

    QList<Row> m_rows;
    mutable QHash<QString, int> m_keyIndex;
    mutable bool m_keyIndexValid = false;
};

// ---- implementation ---------------------------------------------------------------------------

template<typename Row>
QVariant PagedListModel<Row>::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == RowKeyRole)
        return keyOf(m_rows.at(index.row()));
    return rowData(m_rows.at(index.row()), role);
}

template<typename Row>
int PagedListModel<Row>::indexOfKey(const QString &key) const
{
    if (!m_keyIndexValid) {
        m_keyIndex.clear();
        m_keyIndex.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            m_keyIndex.insert(keyOf(m_rows.at(i)), i);
        m_keyIndexValid = true;
    }
    const int row = m_keyIndex.value(key, -1);
    return row >= 0 ? row : -1; // negative: a key of a batch being inserted
}

template<typename Row>
void PagedListModel<Row>::setRow(int i, Row row)
{
    if (sameRow(m_rows.at(i), row))
        return;
    m_rows[i] = std::move(row);
    const QModelIndex idx = index(i);
    Q_EMIT dataChanged(idx, idx);
}

template<typename Row>
void PagedListModel<Row>::insertRows(QList<Row> rows, bool atTop)
{
    indexOfKey(QString()); // brings the key index up to date
    const int oldCount = int(m_rows.size());
    m_keyIndex.reserve(oldCount + rows.size());
    // While the batch is sorted out, keys new in it carry -(position in `fresh`) - 1 in the index.
    QList<Row> fresh;
    QList<QString> freshKeys;
    fresh.reserve(rows.size());
    freshKeys.reserve(rows.size());
    for (Row &row : rows) {
        QString key = keyOf(row);
        auto it = m_keyIndex.find(key);
        if (it == m_keyIndex.end()) {
            m_keyIndex.insert(key, -int(fresh.size()) - 1);
            freshKeys.append(std::move(key));
            fresh.append(std::move(row));
        } else if (*it >= 0) {
            setRow(*it, std::move(row));
        } else {
            fresh[-*it - 1] = std::move(row); // the same key twice in one batch: the last one wins
        }
    }
    if (fresh.isEmpty())
        return;
    const int added = int(fresh.size());
    if (atTop) {
        for (int &position : m_keyIndex)
            position = position >= 0 ? position + added : -position - 1;
    } else {
        for (int i = 0; i < added; ++i)
            m_keyIndex[freshKeys.at(i)] = oldCount + i;
    }
    const int first = atTop ? 0 : oldCount;
    beginInsertRows({}, first, first + added - 1);
    if (m_rows.isEmpty()) {
        m_rows = std::move(fresh);
    } else if (atTop) {
        fresh.append(std::move(m_rows));
        m_rows = std::move(fresh);
    } else {
        m_rows.append(std::move(fresh));
    }
    endInsertRows();
}

template<typename Row>
void PagedListModel<Row>::replaceRows(QList<Row> rows, bool hasMore)
{
    newGeneration();
    setHasMorePages(hasMore);
    const int oldCount = int(m_rows.size());
    const int newCount = int(rows.size());
    int head = 0;
    while (head < oldCount && head < newCount && keyOf(m_rows.at(head)) == keyOf(rows.at(head)))
        ++head;
    int tail = 0;
    while (tail < oldCount - head && tail < newCount - head
           && keyOf(m_rows.at(oldCount - 1 - tail)) == keyOf(rows.at(newCount - 1 - tail)))
        ++tail;
    // Rows kept at both ends: one dataChanged per run of rows that differ.
    int runStart = -1;
    const auto keep = [&](int at, Row &&row) {
        const bool differs = !sameRow(m_rows.at(at), row);
        if (differs) {
            m_rows[at] = std::move(row);
            if (runStart < 0)
                runStart = at;
        }
        if (runStart >= 0 && (!differs || at + 1 == head || at + 1 == oldCount)) {
            const int runEnd = differs ? at : at - 1;
            Q_EMIT dataChanged(index(runStart), index(runEnd));
            runStart = -1;
        }
    };
    for (int i = 0; i < head; ++i)
        keep(i, std::move(rows[i]));
    for (int i = oldCount - tail; i < oldCount; ++i)
        keep(i, std::move(rows[newCount - oldCount + i]));
    if (oldCount - head - tail > 0) {
        beginRemoveRows({}, head, oldCount - tail - 1);
        m_rows.remove(head, oldCount - head - tail);
        keysChanged();
        endRemoveRows();
    }
    if (newCount - head - tail > 0) {
        beginInsertRows({}, head, newCount - tail - 1);
        m_rows.insert(head, newCount - head - tail, Row{});
        for (int i = head; i < newCount - tail; ++i)
            m_rows[i] = std::move(rows[i]);
        keysChanged();
        endInsertRows();
    }
}

template<typename Row>
void PagedListModel<Row>::syncRows(QList<Row> rows)
{
    QHash<QString, int> wanted; // key -> place in the new list
    QList<Row> target;
    target.reserve(rows.size());
    for (Row &row : rows) {
        QString key = keyOf(row);
        if (wanted.contains(key))
            continue;
        wanted.insert(std::move(key), int(target.size()));
        target.append(std::move(row));
    }
    // Gone rows first, one range per run, from the bottom so the rows above keep their places.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (wanted.contains(keyOf(m_rows.at(i))))
            continue;
        int first = i;
        while (first > 0 && !wanted.contains(keyOf(m_rows.at(first - 1))))
            --first;
        beginRemoveRows({}, first, i);
        m_rows.remove(first, i - first + 1);
        keysChanged();
        endRemoveRows();
        i = first;
    }
    // Then every place top to bottom: the row that belongs there stays, moves up or is new. Rows
    // below `i` are all wanted, so the list ends as `target`.
    for (int i = 0; i < target.size(); ++i) {
        const QString key = keyOf(target.at(i));
        if (i < m_rows.size() && keyOf(m_rows.at(i)) == key) {
            setRow(i, std::move(target[i]));
            continue;
        }
        int from = -1;
        for (int j = i + 1; j < m_rows.size(); ++j)
            if (keyOf(m_rows.at(j)) == key) {
                from = j;
                break;
            }
        if (from >= 0) {
            beginMoveRows({}, from, from, {}, i);
            m_rows.move(from, i);
            keysChanged();
            endMoveRows();
            setRow(i, std::move(target[i]));
        } else {
            beginInsertRows({}, i, i);
            m_rows.insert(i, std::move(target[i]));
            keysChanged();
            endInsertRows();
        }
    }
}

template<typename Row>
bool PagedListModel<Row>::updateRow(Row row)
{
    const int i = indexOfKey(keyOf(row));
    if (i < 0)
        return false;
    setRow(i, std::move(row));
    return true;
}

template<typename Row>
bool PagedListModel<Row>::removeRowByKey(const QString &key)
{
    const int i = indexOfKey(key);
    if (i < 0)
        return false;
    beginRemoveRows({}, i, i);
    m_rows.removeAt(i);
    keysChanged();
    endRemoveRows();
    return true;
}

template<typename Row>
QCoro::Task<void> PagedListModel<Row>::runFetch()
{
    QPointer<PagedListModelBase> guard(this);
    const quint64 requested = generation();
    Page page;
    QString error;
    try {
        page = co_await fetchPage();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty())
            error = QStringLiteral("Exception");
    } catch (...) {
        error = QStringLiteral("Exception");
    }
    if (!guard)
        co_return;
    if (requested != generation()) // the rows were replaced meanwhile: this page is stale
        co_return;
    if (!error.isEmpty()) {
        finishFetch(error);
        co_return;
    }
    const int before = rowCount();
    setHasMorePages(page.hasMore);
    insertRows(std::move(page.rows), direction() == PageDirection::Prepend);
    finishFetch({});
    Q_EMIT pageLoaded(rowCount() - before);
}
