/*
 * Keeps the paging state: fetchMore() raises the fetching flag and starts runFetch(), which lowers
 * it through finishFetch() unless newGeneration() has already done so.
 */
#include "core/list/paged_list_model.h"

#include <QCoroTask>

PagedListModelBase::PagedListModelBase(PageDirection direction, QObject *parent)
    : QAbstractListModel(parent), m_direction(direction)
{}

bool PagedListModelBase::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_hasMore && !m_fetching && m_error.isEmpty();
}

void PagedListModelBase::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_fetching = true;
    Q_EMIT fetchingChanged(true);
    // The request's coroutine checks a guard on this model after it resumes.
    QCoro::connect(runFetch(), this, [] {});
}

void PagedListModelBase::retry()
{
    m_error.clear();
    fetchMore({});
}

void PagedListModelBase::newGeneration()
{
    ++m_generation;
    m_error.clear();
    // A superseded runFetch() returns without calling finishFetch(), so the flag must drop here or
    // canFetchMore() would stay false.
    if (m_fetching) {
        m_fetching = false;
        Q_EMIT fetchingChanged(false);
    }
}

void PagedListModelBase::finishFetch(const QString &error)
{
    m_error = error;
    m_fetching = false;
    Q_EMIT fetchingChanged(false);
    if (!error.isEmpty())
        Q_EMIT fetchFailed(error);
}
