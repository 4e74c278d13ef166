/*
 * Builds the tutor's three requests, sends them and turns the answers into plain structs for the
 * screen. Each coroutine in tutor_api awaits one request from tutor_requests and hands the answer
 * to its reader in tutor_answers. The lesson fetched first goes back unread when the session
 * starts, and the id from that start goes with the messages that follow. The lesson and start
 * readers throw TutorFailure on a refused answer, while the message reader returns a Reply with
 * `ok` false.
 */
#include "features/tutor/providers/tutor_session.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/models/practice_question.h"

namespace {
// The text is an argument, not the format, since a server's answer may contain percent signs.
void logLine(const QString &line) { qCDebug(lcLearning, "%s", qUtf8Printable(line)); }

// The fallback serves only when no message is found; one that is found wins, even if its lenient
// text is empty.
QString messageOr(const vjson::Value &answer, const QString &fallback)
{
    const vjson::Value *message = answer.is_object() ? vjson::find(answer.get_object(), "message") : nullptr;
    const QString text = practice::lenientText(message);
    return message ? text : fallback;
}
} // namespace

namespace tutor_requests {

ApiRequest topicContent(qint64 nodeId) { return ApiRequest::get(AppConfig::topicContentUrl(nodeId)); }

ApiRequest startSession(qint64 nodeId, const vjson::Value &lessonContent)
{
    vjson::Object body;
    body["node_id"] = nodeId;
    body["lesson_content"] = lessonContent;
    return ApiRequest::post(AppConfig::aiStartSessionUrl(), vjson::Value(std::move(body)));
}

ApiRequest sendMessage(const std::optional<QString> &sessionId, const QString &text)
{
    vjson::Object body;
    body["session_id"] = sessionId ? vjson::Value(vjson::fromQString(*sessionId)) : vjson::Value(nullptr);
    body["user_message"] = vjson::fromQString(text);
    return ApiRequest::post(AppConfig::aiSendMessageUrl(), vjson::Value(std::move(body)));
}

} // namespace tutor_requests

namespace tutor_answers {

vjson::Value lessonContent(const vjson::Value &answer)
{
    const vjson::Object *root = answer.if_object();
    const vjson::Value *data = root ? vjson::find(*root, "data") : nullptr;
    // Stays null unless the answer is an object with success true and an object as data, so the
    // one check below covers a refused, misshapen or incomplete answer.
    const vjson::Value *lesson = nullptr;
    if (root && vjson::isTrue(*root, "success") && data && data->is_object())
        lesson = vjson::find(data->get_object(), "content");
    if (!lesson)
        throw TutorFailure(messageOr(answer, AppLocalizations::current().get(u"failed_load_topic_content")));
    return *lesson;
}

StartedSession startedSession(const vjson::Value &answer)
{
    const vjson::Object *a = answer.if_object();
    const vjson::Value *d = a ? vjson::find(*a, "data") : nullptr;
    // Here data only has to be present: a value that is no object passes and gives a session with
    // neither id nor first message.
    if (!a || !vjson::isTrue(*a, "success") || !d)
        throw TutorFailure(messageOr(answer, AppLocalizations::current().get(u"failed_start_session")));
    StartedSession s;
    const vjson::Value *session = d->is_object() ? vjson::find(d->get_object(), "session_id") : nullptr;
    if (session)
        s.sessionId = vjson::textForm(*session);
    if (const vjson::Value *first
        = d->is_object() ? vjson::find(d->get_object(), {"ai_message", "initial_message"}) : nullptr)
        s.firstMessage = practice::lenientText(first);
    return s;
}

Reply reply(const vjson::Value &answer)
{
    const vjson::Object *a = answer.if_object();
    const vjson::Value *d = a ? vjson::find(*a, "data") : nullptr;
    Reply r;
    if (!a || !vjson::isTrue(*a, "success") || !d)
        return r;
    static const vjson::Object empty;
    const vjson::Object &data = d->is_object() ? d->get_object() : empty;
    r.ok = true;
    r.aiMessage = practice::lenientText(vjson::find(data, "ai_message"));
    r.shouldComplete = vjson::isTrue(data, "should_complete");
    return r;
}

} // namespace tutor_answers

namespace tutor_api {

QCoro::Task<Lesson> fetchLesson(qint64 nodeId)
{
    // Named steps, not one expression around the co_await: g++ 12 destroys the temporaries of such an
    // expression twice when the reader throws.
    const vjson::Value answer = co_await sendRequest(tutor_requests::topicContent(nodeId));
    Lesson lesson{tutor_answers::lessonContent(answer)};
    co_return lesson;
}

// The lesson is taken by value, so the coroutine's frame owns it across the wait.
QCoro::Task<tutor_answers::StartedSession> start(qint64 nodeId, Lesson lesson)
{
    const vjson::Value answer = co_await sendRequest(tutor_requests::startSession(nodeId, lesson.content));
    // Logged before it is read, so an answer the reader rejects is in the log too.
    logLine(QStringLiteral("AI Start session response: ") + vjson::textForm(answer));
    co_return tutor_answers::startedSession(answer);
}

// The id is a copy as well: the screen may reset its own while this waits.
QCoro::Task<tutor_answers::Reply> send(std::optional<QString> sessionId, QString text)
{
    const vjson::Value answer = co_await sendRequest(tutor_requests::sendMessage(sessionId, text));
    logLine(QStringLiteral("AI Chat response: ") + vjson::textForm(answer));
    co_return tutor_answers::reply(answer);
}

} // namespace tutor_api
