#pragma once
// The topics behind a test's wrong answers: the request that asks the server for them and the
// reader of its answer. The sheet that lists them is weak_nodes_review.h.
#include "core/json/json.h"
#include "core/services/api_request.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace weak_nodes {

inline constexpr int kMaxEntries = 8;

struct Entry {
    QString title; // the node's title, or the localized "Topic"
    QString subtitle; // "Algebra • Grade 7", or empty
    std::optional<qint64> nodeId; // absent: listed, but cannot be opened
};

// {"wrong_question_ids": [...]} in the caller's order.
ApiRequest request(const QList<qint64> &wrongQuestionIds);

// Reads "weak_nodes" of "data" from the answer; an absent or null "data" or list is empty, a list of
// another type throws vjson::JsonError. Every node is read (the sheet shows the first kMaxEntries).
QList<Entry> parse(const vjson::Value &answer);

QCoro::Task<QList<Entry>> fetch(QList<qint64> wrongQuestionIds);

} // namespace weak_nodes
