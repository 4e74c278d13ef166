#include "features/planner/widgets/weak_topics_review.h"

#include "features/practice/export/weak_nodes_review.h"

QCoro::Task<void> reviewWeakTopics(QWidget *context, QList<qint64> wrongQuestionIds)
{
    // The shared review sheet of the tests; named first, never a temporary inside co_await.
    QCoro::Task<void> review = showWeakNodesReview(context, std::move(wrongQuestionIds));
    co_await std::move(review);
}
