#pragma once
// The planner's requests and the readers of their answers: the month's calendar, and the assigned
// test (start, the topics' question pools, each answer's check, the completion). The screens keep
// what they show; everything that goes to or comes from the server passes through here.
#include "core/json/json.h"
#include "core/services/api_request.h"
#include "features/planner/providers/plan_data.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace plan_requests {
// The month's items: from its first to its last day.
ApiRequest calendar(QDate anyDayOfMonth);
// POST with an empty object.
ApiRequest startTest(qint64 planItemId);
// Five questions of one topic's pool.
ApiRequest topicQuestions(qint64 topicId);
// The chosen option of `question` (one of the gathered questions) for checking.
ApiRequest checkAnswer(const plan_data::TestQuestion &question, const plan_data::TestQuestion::Option &option);
ApiRequest completeTest(qint64 planItemId, int correct, int total);
} // namespace plan_requests

namespace plan_answers {

// The calendar answer's `items` (empty when absent); anything else but a list is an error.
vjson::Array calendarItems(const vjson::Value &answer);

struct StartedTest {
    QString title; // empty: the caller's localized default
    QList<qint64> topicIds;
};
StartedTest startedTest(const vjson::Value &answer);

// The questions of one pool answer, each carrying the pool's test_session_id as "_session_id" so
// that its check can send it back; empty when the answer has no list of questions.
vjson::Array poolQuestions(const vjson::Value &answer);

struct AnswerCheck {
    bool correct = false;
    QString correctAnswer;
};
// Throws ApiException with the server's message when the answer says "success": false.
AnswerCheck answerCheck(const vjson::Value &answer);

// score_percent read as a finite number. Throws ApiException with the server's message when the
// answer says "success": false.
std::optional<double> completedScore(const vjson::Value &answer);

} // namespace plan_answers

namespace plan_api {
// The month's items, read; a malformed item fails the load.
QCoro::Task<QList<plan_data::PlanItem>> fetchCalendar(QDate month);
QCoro::Task<plan_answers::StartedTest> startTest(qint64 planItemId);
// One topic's questions; throws when the pool cannot be read.
QCoro::Task<QList<plan_data::TestQuestion>> fetchPool(qint64 topicId);
QCoro::Task<plan_answers::AnswerCheck> checkAnswer(plan_data::TestQuestion question,
                                                   plan_data::TestQuestion::Option option);
QCoro::Task<std::optional<double>> completeTest(qint64 planItemId, int correct, int total);

// An assigned test ready to ask: its title (empty: the caller's default) and the questions of its
// topics' pools, shuffled. A pool that cannot be read adds nothing; throws ApiException with
// `noTopicsText` or `noQuestionsText` when nothing is left to ask. `started` hears the title as soon
// as the start is answered, so that it shows even when gathering then fails.
struct GatheredTest {
    QString title;
    QList<plan_data::TestQuestion> questions;
};
QCoro::Task<GatheredTest> gatherTest(qint64 planItemId, QString noTopicsText, QString noQuestionsText,
                                     std::function<void(const QString &title)> started = {});

// The shuffle of gathered questions (every order equally likely); tests give a fixed order. An
// empty function puts the uniform shuffle back.
using Shuffle = std::function<void(QList<plan_data::TestQuestion> &)>;
void setShuffleForTesting(Shuffle shuffle);
} // namespace plan_api
