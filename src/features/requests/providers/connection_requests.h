#pragma once
// Connection requests from parents and teachers, as the student's request screen reads them from
// the server's list. The list stays JSON; this reads each request key by key, leniently, so that
// any shape the server sends can be shown.
#include "core/json/json.h"
#include "core/services/api_request.h"

#include <QCoroTask>

#include <QList>
#include <QString>

#include <optional>

namespace requests {

struct ConnectionRequest {
    std::optional<qint64> requestId; // only a JSON integer can be answered
    bool fromParent = false; // request_type "parent_to_student"; anything else is a teacher's
    QString status; // as it comes ("" when missing)
    bool incoming = false; // direction "incoming"
    QString requesterName; // first and last name joined and trimmed, "Unknown" when empty
    QString requesterEmail; // empty: not shown

    bool isWaiting() const { return incoming && status == QLatin1String("pending"); }
    static ConnectionRequest fromJson(const vjson::Value &json);
};

// The body's `requests` (empty when missing); must be a list.
QList<ConnectionRequest> parseRequests(const vjson::Value &body);

struct Split {
    QList<ConnectionRequest> waiting;
    QList<ConnectionRequest> history;
};
// Waiting: pending and incoming; everything else is history. Both keep the server's order.
Split split(const QList<ConnectionRequest> &all);

// The request's id, or a clear error when it cannot be answered.
qint64 requireId(const ConnectionRequest &request);

// The user's requests, and an answer to one ({"action": "accept"} or "reject").
ApiRequest listRequest(qint64 userId);
ApiRequest respondRequest(qint64 userId, qint64 requestId, const QString &action);

QCoro::Task<QList<ConnectionRequest>> fetchRequests(qint64 userId);
// Throws when the request cannot be answered (no id) or the server refuses.
QCoro::Task<void> respond(qint64 userId, ConnectionRequest request, QString action);

} // namespace requests
