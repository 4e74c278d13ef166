#pragma once
// The review of the topics behind a test's wrong answers: the server is asked which topics the
// wrongly answered questions test, and a sheet rising from the bottom of the window lists them
// (at most eight); each entry opens its topic's lesson on top of the calling screen.
#include <QCoroTask>
#include <QList>
#include <QtGlobal>

class QWidget;

// Shows the review for `wrongQuestionIds` (in the caller's order) over the window of `context`.
// Completes when the sheet has closed, or at once when there is nothing to show. Every failure is
// silent: no request for an empty list, and no sheet when the request fails, the answer is
// unreadable, the list is empty or `context` is gone by then. Never throws.
QCoro::Task<void> showWeakNodesReview(QWidget *context, QList<qint64> wrongQuestionIds);

// The readers behind the sheet, for tests.
#include "core/json/json.h"

#include <QString>

#include <optional>

namespace weak_nodes {

inline constexpr int kMaxEntries = 8;

struct Entry {
    QString title; // the node's title, or the localized "Topic"
    QString subtitle; // "Algebra • Grade 7", or empty
    std::optional<qint64> nodeId; // absent: listed, but cannot be opened
};

// Reads "weak_nodes" of "data" from the answer; an absent or null "data" or list is empty, a list of
// another type throws vjson::JsonError. Every node is read (the sheet shows the first kMaxEntries).
QList<Entry> parse(const vjson::Value &answer);

} // namespace weak_nodes
