/*
 * Builds the practice test's two requests, sends them and turns the JSON answers into practice
 * records. Building is kept apart from sending: practice_requests touches no network, while the
 * coroutines in practice_api send, log the raw answer and then hand it to the reader.
 */
#include "features/practice/providers/practice_api.h"

#include "core/config/app_config.h"
#include "core/logging/log_categories.h"

namespace {
void logLine(const QString &line) { qCDebug(lcLearning, "%s", qUtf8Printable(line)); }
} // namespace

namespace practice_requests {

ApiRequest questions(qint64 nodeId, int limit) { return ApiRequest::get(AppConfig::nodeQuestionsUrl(nodeId, limit)); }

ApiRequest answer(const practice::Question &question, const practice::AnswerOption *chosen, const QString &typed,
                  const std::optional<QString> &sessionUuid, qint64 responseSeconds)
{
    vjson::Object body;
    // A chosen option wins: with `chosen` set, `typed` is left out of the body, so exactly one of
    // the two keys is sent.
    if (chosen)
        body["selected_answer_id"] = chosen->answerId;
    else
        body["user_answer_text"] = vjson::fromQString(typed);
    // Without a session the key is still sent, as an explicit null.
    body["session_uuid"] = sessionUuid ? vjson::Value(vjson::fromQString(*sessionUuid)) : vjson::Value(nullptr);
    body["response_time_seconds"] = responseSeconds;
    return ApiRequest::post(practice::answerAddress(question.questionId), vjson::Value(std::move(body)));
}

} // namespace practice_requests

namespace practice_api {

QCoro::Task<practice::LoadedTest> load(qint64 nodeId, int limit)
{
    const vjson::Value answer = co_await sendRequest(practice_requests::questions(nodeId, limit));
    logLine(QStringLiteral("Tests API response: ") + vjson::textForm(answer));
    co_return practice::readLoad(answer);
}

QCoro::Task<std::optional<practice::Verdict>> submit(practice::Question question,
                                                     std::optional<practice::AnswerOption> chosen, QString typed,
                                                     std::optional<QString> sessionUuid, qint64 responseSeconds)
{
    // `chosen` is a by-value parameter, so it lives in the coroutine frame and the pointer to it
    // holds across the wait and for readVerdict below.
    const vjson::Value answer = co_await sendRequest(
        practice_requests::answer(question, chosen ? &*chosen : nullptr, typed, sessionUuid, responseSeconds));
    logLine(QStringLiteral("Answer response: ") + vjson::textForm(answer));
    co_return practice::readVerdict(answer, chosen ? &*chosen : nullptr);
}

} // namespace practice_api
