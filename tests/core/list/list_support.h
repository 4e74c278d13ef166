/*
 * Supplies list tests with rows whose content follows from the id, so a test can name the expected
 * result without storing it. A page request works out its id range from the rows held at that
 * moment, waits on a timer, then returns the page or throws. In that wait a test can reload or ask
 * again. The two counters bracket the wait, so their difference is the number of requests still
 * unanswered.
 */
#pragma once
// A message model for the list tests: ids 0 .. total-1 in display order, served in pages after a
// short wait, failing on request.
#include "core/list/paged_list_model.h"
#include "core/services/api_exception.h"

#include <QAccessible>
#include <QCoroTimer>

#include <chrono>

struct TestMessage {
    int id = 0;
    QString text;
    bool own = false;
    // Compares the text as well as the id, so an edited row differs from its earlier self.
    bool operator==(const TestMessage &) const = default;
};

inline TestMessage testMessage(int id, bool own = false)
{
    // Mixed lengths: every fifth message runs over several lines.
    QString text = QStringLiteral("Message %1").arg(id);
    if (id % 5 == 0)
        text
            += QStringLiteral(" with a longer body that wraps over several lines of the list at any width").repeated(2);
    return {id, text, own};
}

// The range is half open: 500 to 503 gives ids 500, 501 and 502, and equal bounds give an empty
// list.
inline QList<TestMessage> testMessages(int from, int to)
{
    QList<TestMessage> rows;
    for (int id = from; id < to; ++id)
        rows.append(testMessage(id));
    return rows;
}

class TestMessageModel : public PagedListModel<TestMessage> {
public:
    explicit TestMessageModel(PageDirection direction, int total = 100, int pageSize = 20)
        : PagedListModel(direction), m_total(total), m_pageSize(pageSize)
    {}

    int requests = 0;
    int answered = 0; // page requests whose answer (or failure) has come, stale ones included
    QString failWith;

    using PagedListModel::setHasMorePages;

protected:
    QString keyOf(const TestMessage &m) const override { return QString::number(m.id); }

    QVariant rowData(const TestMessage &m, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
            return m.text;
        case Qt::AccessibleTextRole:
            return QStringLiteral("Message number %1").arg(m.id);
        case PagedListModelBase::AccessibleRoleRole:
            // Row 0 alone brings its own role; for the others the invalid variant means the model
            // has no say.
            return m.id == 0 ? QVariant(int(QAccessible::StaticText)) : QVariant();
        case PagedListModelBase::AccessibleRoleRole + 1: // TextRowDelegate::TrailingRole
            return m.own;
        default:
            return {};
        }
    }

    QCoro::Task<Page> fetchPage() override
    {
        ++requests;
        const bool above = direction() == PageDirection::Prepend;
        // The edge continues from the loaded ids, not from a page number. With 50 messages in
        // pages of 20, prepending serves 30 to 49, 10 to 29, then 0 to 9; appending serves 0 to
        // 19, 20 to 39, then 40 to 49.
        const int edge = rows().isEmpty() ? (above ? m_total : 0) : (above ? rows().front().id : rows().back().id + 1);
        const int from = above ? std::max(0, edge - m_pageSize) : edge;
        const int to = above ? edge : std::min(m_total, edge + m_pageSize);
        // Copied before the wait, so changing failWith later affects only later requests.
        const QString fail = failWith;
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // Counted before the throw, so that failures are included.
        ++answered;
        if (!fail.isEmpty())
            throw ApiException(fail);
        co_return Page{testMessages(from, to), above ? from > 0 : to < m_total};
    }

private:
    int m_total;
    int m_pageSize;
};
