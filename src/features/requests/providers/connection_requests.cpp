/*
 * Turns the server's JSON list of connection requests into records and builds the calls that read
 * and answer them. fetchRequests() sends listRequest() and hands the body to parseRequests(),
 * which is strict about the body and the list but leaves each entry to the lenient
 * ConnectionRequest::fromJson(). respond() passes requireId() before anything is sent. Failures
 * travel as exceptions, and no state is kept between calls.
 */
#include "features/requests/providers/connection_requests.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"

using namespace vjson;

namespace requests {

namespace {
QString text(const Object &o, std::string_view key)
{
    // A value that is not a string is kept in its JSON form, so a status of 5 reads as "5" instead
    // of failing the entry.
    const Value *v = find(o, key);
    if (!v)
        return {};
    return v->is_string() ? toQString(v->get_string()) : textForm(*v);
}
} // namespace

ConnectionRequest ConnectionRequest::fromJson(const Value &json)
{
    ConnectionRequest r;
    r.requesterName = AppLocalizations::current().get(u"unknown_person");
    // An entry that is not an object still yields a record, with the fallback name and no id, so
    // one odd entry does not fail the list.
    if (!json.is_object())
        return r;
    const Object &o = json.get_object();
    // The string "12" or the number 12.0 is not an int64 and leaves requestId empty; the request
    // can then be shown, but requireId() throws on an answer.
    if (const Value *id = o.if_contains("request_id"); id && id->is_int64())
        r.requestId = id->get_int64();
    r.fromParent = text(o, "request_type") == QLatin1String("parent_to_student");
    r.status = text(o, "status");
    r.incoming = text(o, "direction") == QLatin1String("incoming");
    // Trimming drops the joining space when one part is missing: "Ada" and "" give "Ada", and two
    // empty parts keep the fallback name.
    const QString name = (text(o, "requester_first_name") + u' ' + text(o, "requester_last_name")).trimmed();
    if (!name.isEmpty())
        r.requesterName = name;
    if (const Value *email = find(o, "requester_email"); email && email->is_string())
        r.requesterEmail = toQString(email->get_string());
    return r;
}

QList<ConnectionRequest> parseRequests(const Value &body)
{
    QList<ConnectionRequest> out;
    if (!body.is_object())
        throw JsonError(std::string("answer: expected an object, got ") + typeName(body));
    const Value *list = find(body.get_object(), "requests");
    if (!list)
        return out;
    if (!list->is_array())
        throw JsonError(std::string("requests: expected a list, got ") + typeName(*list));
    for (const Value &entry : list->get_array())
        out.append(ConnectionRequest::fromJson(entry));
    return out;
}

Split split(const QList<ConnectionRequest> &all)
{
    Split s;
    for (const ConnectionRequest &r : all)
        (r.isWaiting() ? s.waiting : s.history).append(r);
    return s;
}

qint64 requireId(const ConnectionRequest &request)
{
    if (!request.requestId)
        throw JsonError("request_id: expected an integer");
    return *request.requestId;
}

ApiRequest listRequest(qint64 userId) { return ApiRequest::get(AppConfig::connectionRequestsUrl(userId)); }

ApiRequest respondRequest(qint64 userId, qint64 requestId, const QString &action)
{
    vjson::Object body;
    body["action"] = vjson::fromQString(action);
    return ApiRequest::post(AppConfig::respondConnectionRequestUrl(userId, requestId), vjson::Value(std::move(body)));
}

QCoro::Task<QList<ConnectionRequest>> fetchRequests(qint64 userId)
{
    co_return parseRequests(co_await sendRequest(listRequest(userId)));
}

QCoro::Task<void> respond(qint64 userId, ConnectionRequest request, QString action)
{
    // Checked first, so that a request without an id throws before any call goes out.
    const qint64 id = requireId(request);
    co_await sendRequest(respondRequest(userId, id, action));
}

} // namespace requests
