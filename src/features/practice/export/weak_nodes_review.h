#pragma once
// The review of the topics behind a test's wrong answers, for the features that give tests (the
// planner's assigned tests): the server is asked which topics the wrongly answered questions test,
// and a sheet rising from the bottom of the window lists them (at most eight); each entry opens its
// topic's lesson on top of the calling screen.
#include <QCoroTask>
#include <QList>
#include <QtGlobal>

class QWidget;

// Shows the review for `wrongQuestionIds` (in the caller's order) over the window of `context`.
// Completes when the sheet has closed, or at once when there is nothing to show. Every failure is
// silent: no request for an empty list, and no sheet when the request fails, the answer is
// unreadable, the list is empty or `context` is gone by then. Never throws.
QCoro::Task<void> showWeakNodesReview(QWidget *context, QList<qint64> wrongQuestionIds);
