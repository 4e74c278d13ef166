/*
 * Builds the planner's requests, reads their answers and joins the two in coroutines that the
 * screens await. plan_requests only describes a call, plan_answers only interprets a received
 * value, and plan_api sends one and passes the result to the other. gatherTest runs the longest
 * path: it starts the test, fetches each topic's pool in turn, merges the questions and shuffles
 * them. The one piece of shared state is the replaceable shuffle function.
 */
#include "features/planner/providers/planner_provider.h"

#include "core/config/app_config.h"
#include "core/json/json_fields.h"
#include "core/services/api_exception.h"
#include "core/services/api_refusal.h"
#include "features/planner/providers/plan_data.h"

#include <QRandomGenerator>

#include <cmath>

using namespace json_fields;

namespace {
// Applies to each topic separately, so a test with three topics requests 15 questions in all.
constexpr int kPerTopic = 5;

// Fisher–Yates with the system's generator: every order equally likely.
void uniformShuffle(QList<plan_data::TestQuestion> &list)
{
    // bounded(i) gives 0 to i - 1, so an element may also stay where it is, which equal odds
    // require. With three questions there are 3 choices and then 2, one path for each of the 6
    // orders.
    for (qsizetype i = list.size(); i > 1; --i) {
        const qsizetype j = qsizetype(QRandomGenerator::global()->bounded(quint64(i)));
        list.swapItemsAt(i - 1, j);
    }
}

// Returns a reference to the one stored function, so that setShuffleForTesting can assign through
// it and gatherTest calls whatever was set last.
plan_api::Shuffle &shuffleFn()
{
    static plan_api::Shuffle fn = uniformShuffle;
    return fn;
}

// The result refers either into `v` or to the static empty object, so `v` must stay alive while it
// is used.
const vjson::Object &asObject(const vjson::Value &v)
{
    static const vjson::Object empty;
    return v.is_object() ? v.get_object() : empty;
}
} // namespace

namespace plan_requests {

ApiRequest calendar(QDate anyDayOfMonth)
{
    const auto [from, to] = plan_data::monthRange(anyDayOfMonth);
    QueryParams query;
    query.append({QStringLiteral("from"), from});
    query.append({QStringLiteral("to"), to});
    return ApiRequest::get(AppConfig::planningStudentCalendarUrl(), std::move(query));
}

ApiRequest startTest(qint64 planItemId)
{
    return ApiRequest::post(AppConfig::planningStudentTestStartUrl(planItemId), vjson::Value(vjson::Object()));
}

ApiRequest topicQuestions(qint64 topicId) { return ApiRequest::get(AppConfig::nodeQuestionsUrl(topicId, kPerTopic)); }

ApiRequest checkAnswer(const plan_data::TestQuestion &question, const plan_data::TestQuestion::Option &option)
{
    // The answer id, answer text and session go back exactly as received, keeping their JSON
    // types, which is why TestQuestion stores them as raw values.
    vjson::Object body;
    body["selected_answer_id"] = option.answerId;
    body["answer_text"] = option.answerText;
    body["test_session_id"] = question.sessionId;
    body["response_time_seconds"] = 0;
    return ApiRequest::post(AppConfig::questionAnswerUrl(question.questionId.value_or(0)),
                            vjson::Value(std::move(body)));
}

ApiRequest completeTest(qint64 planItemId, int correct, int total)
{
    vjson::Object body;
    body["correct"] = correct;
    body["total"] = qint64(total);
    return ApiRequest::post(AppConfig::planningStudentTestCompleteUrl(planItemId), vjson::Value(std::move(body)));
}

} // namespace plan_requests

namespace plan_answers {

vjson::Array calendarItems(const vjson::Value &answer) { return arrayAt(asObject(answer), "items", true); }

StartedTest startedTest(const vjson::Value &answer)
{
    const vjson::Object &top = asObject(answer);
    return {text(top, "title"), plan_data::topicIds(top)};
}

vjson::Array poolQuestions(const vjson::Value &answer)
{
    const vjson::Object &data = objectAt(asObject(answer), "data");
    const vjson::Value *questions = vjson::find(data, "questions");
    vjson::Array gathered;
    if (!questions || !questions->is_array())
        return gathered;
    const vjson::Value *session = vjson::find(data, "test_session_id");
    for (const vjson::Value &q : questions->get_array()) {
        // The answer is const, so each question is copied before the session is added. gatherTest
        // mixes questions from several pools, and after that only this field tells which session a
        // question belongs to. An element that is not an object passes through unchanged.
        vjson::Value copy = q;
        if (copy.is_object())
            copy.get_object()["_session_id"] = session ? *session : vjson::Value(nullptr);
        gathered.push_back(std::move(copy));
    }
    return gathered;
}

AnswerCheck answerCheck(const vjson::Value &answer)
{
    // A refused check is no verdict: counting it as a wrong answer would misreport the result.
    api_refusal::throwIfRefused(answer);
    const vjson::Object &data = objectAt(asObject(answer), "data");
    return {vjson::isTrue(data, "is_correct"), text(data, "correct_answer")};
}

std::optional<double> completedScore(const vjson::Value &answer)
{
    // A refused completion did not reach the teacher: it is a failure, not a result.
    api_refusal::throwIfRefused(answer);
    const vjson::Value *score = answer.is_object() ? vjson::find(answer.get_object(), "score_percent") : nullptr;
    bool ok = false;
    const double d = score ? vjson::textForm(*score).toDouble(&ok) : 0;
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

} // namespace plan_answers

namespace plan_api {

QCoro::Task<QList<plan_data::PlanItem>> fetchCalendar(QDate month)
{
    co_return plan_data::readPlanItems(
        plan_answers::calendarItems(co_await sendRequest(plan_requests::calendar(month))));
}

QCoro::Task<plan_answers::StartedTest> startTest(qint64 planItemId)
{
    co_return plan_answers::startedTest(co_await sendRequest(plan_requests::startTest(planItemId)));
}

QCoro::Task<QList<plan_data::TestQuestion>> fetchPool(qint64 topicId)
{
    const vjson::Array pool = plan_answers::poolQuestions(co_await sendRequest(plan_requests::topicQuestions(topicId)));
    QList<plan_data::TestQuestion> questions;
    questions.reserve(qsizetype(pool.size()));
    for (const vjson::Value &q : pool)
        questions.append(plan_data::testQuestion(q));
    co_return questions;
}

// Both parameters are taken by value because the coroutine may be suspended while the caller's
// question list changes or goes away.
QCoro::Task<plan_answers::AnswerCheck> checkAnswer(plan_data::TestQuestion question,
                                                   plan_data::TestQuestion::Option option)
{
    co_return plan_answers::answerCheck(co_await sendRequest(plan_requests::checkAnswer(question, option)));
}

QCoro::Task<std::optional<double>> completeTest(qint64 planItemId, int correct, int total)
{
    co_return plan_answers::completedScore(
        co_await sendRequest(plan_requests::completeTest(planItemId, correct, total)));
}

void setShuffleForTesting(Shuffle shuffle) { shuffleFn() = shuffle ? std::move(shuffle) : Shuffle(uniformShuffle); }

QCoro::Task<GatheredTest> gatherTest(qint64 planItemId, QString noTopicsText, QString noQuestionsText,
                                     std::function<void(const QString &title)> onStarted)
{
    // A failure of the start itself is not caught here and ends the gathering, unlike a failed
    // pool below.
    const plan_answers::StartedTest started = co_await startTest(planItemId);
    // Called before the check for topics, so the title is already known when that check throws.
    if (onStarted)
        onStarted(started.title);
    if (started.topicIds.isEmpty())
        throw ApiException(noTopicsText);
    GatheredTest test{started.title, {}};
    // Pools are awaited one after another, and one that was read but is empty adds nothing, just
    // like one that failed.
    for (qint64 topic : started.topicIds) {
        try {
            QList<plan_data::TestQuestion> pool = co_await fetchPool(topic);
            test.questions.append(std::move(pool));
        } catch (const std::exception &) {
            // A topic whose pool cannot be read adds nothing; the others still make a test.
        }
    }
    if (test.questions.isEmpty())
        throw ApiException(noQuestionsText);
    // Shuffling after the merge mixes the topics with each other instead of only reordering
    // questions within each one.
    shuffleFn()(test.questions);
    co_return test;
}

} // namespace plan_api
