// The planner's request builders and the readers of their answers, without a server.
#include "features/planner/providers/planner_provider.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

using namespace plan_answers;

// Flattens each built request into one line with requestLine and compares the whole of it, so
// method, path, query, body values and the order of body keys all have to match.
TEST(PlanRequests, AddressesAndBodies)
{
    // The id arrives as the text "31" and still ends up as the number in the path, while answer_id
    // 5 and answer_text go back to the server as they came. The session is read from _session_id
    // but is sent as test_session_id.
    const plan_data::TestQuestion question = plan_data::testQuestion(vjson::parse(
        R"({"question_id": "31", "_session_id": "s-2", "answers": [{"answer_id": 5, "answer_text": "x^2"}]})"));
    // A record without fields still gives a complete request: the missing question id becomes 0 in
    // the path and the missing session becomes null in the body.
    const plan_data::TestQuestion none = plan_data::testQuestion(vjson::parse("{}"));
    const plan_data::TestQuestion::Option bare
        = plan_data::testQuestion(vjson::parse(R"({"answers": [{}]})")).options.value(0);
    // calendar widens the day it is given to its whole month: 14 February 2024 asks for the 1st to
    // the 29th, as 2024 is a leap year.
    const struct {
        ApiRequest request;
        const char *line;
    } rows[] = {
        {plan_requests::calendar(QDate(2024, 2, 14)), "GET /planning/student/calendar?from=2024-02-01&to=2024-02-29"},
        {plan_requests::startTest(8), "POST /planning/student/test/8/start {}"},
        {plan_requests::topicQuestions(4), "GET /nodes/4/questions?limit=5"},
        {plan_requests::checkAnswer(question, question.options.value(0)),
         R"(POST /questions/31/answer {"selected_answer_id":5,"answer_text":"x^2","test_session_id":"s-2","response_time_seconds":0})"},
        {plan_requests::checkAnswer(none, bare),
         R"(POST /questions/0/answer {"selected_answer_id":null,"answer_text":null,"test_session_id":null,"response_time_seconds":0})"},
        {plan_requests::completeTest(8, 3, 5), R"(POST /planning/student/test/8/complete {"correct":3,"total":5})"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}

TEST(PlanAnswers, CalendarAndStart)
{
    // Elements are counted without being looked at, so two empty objects pass. A missing list
    // reads as empty, while a value of another type throws: a malformed month must not look like
    // an empty one.
    EXPECT_EQ(calendarItems(vjson::parse(R"({"items": [{}, {}]})")).size(), 2u);
    EXPECT_TRUE(calendarItems(vjson::parse(R"({})")).empty());
    EXPECT_THROW(calendarItems(vjson::parse(R"({"items": 3})")), vjson::JsonError);

    // Of the four ids, 4 and the text "5" are kept in order; "x" is no number and 0 is not
    // positive, so both are dropped.
    const StartedTest started = startedTest(vjson::parse(R"({"title": "Roots", "node_ids": [4, "5", "x", 0]})"));
    EXPECT_EQ(started.title, QStringLiteral("Roots"));
    EXPECT_EQ(started.topicIds, (QList<qint64>{4, 5}));
    // An answer that is not an object gives an empty title instead of throwing.
    EXPECT_TRUE(startedTest(vjson::parse("[]")).title.isEmpty());
}

TEST(PlanAnswers, PoolsChecksAndScores)
{
    // The session belongs to the pool, so poolQuestions copies it into each question object as
    // _session_id, keeping the number 12 a number. The text "odd" has no fields to add it to and
    // passes unchanged.
    const vjson::Array pool
        = poolQuestions(vjson::parse(R"({"data": {"test_session_id": 12, "questions": [{"question_id": 1}, "odd"]}})"));
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(vjson::serialize(pool[0]), R"({"question_id":1,"_session_id":12})");
    EXPECT_EQ(vjson::serialize(pool[1]), R"("odd")");
    // Unlike calendarItems, a list of the wrong type here means no questions and does not throw.
    EXPECT_TRUE(poolQuestions(vjson::parse(R"({"data": {"questions": {}}})")).empty());

    // Each gathered element read once into the record the test screen asks and checks.
    const struct {
        const char *question;
        std::optional<qint64> id;
        const char *text;
        const char *session; // serialized
        const char *options; // "text|answer_id|answer_text;..." with the raw values serialized
    } questions[] = {
        {R"({"question_id": 3, "question_text": "Q", "_session_id": "s", "answers": [
             {"answer_id": 30, "answer_text": "x^2"}, {"answer_id": "31", "answer_text": 4}, {}, "odd"]})",
         3, "Q", R"("s")", R"(x^2|30|"x^2";4|"31"|4;|null|null;|null|null)"},
        {R"({"question_id": "7", "answers": {}})", 7, "", "null", ""},
        {R"({"question_id": "x", "question_text": "T"})", std::nullopt, "T", "null", ""},
        {R"("odd")", std::nullopt, "", "null", ""},
    };
    // Ids and texts are compared in serialized form, which tells the number 30 from the text "31".
    // The display text is always a string, so an answer_text of 4 shows as 4 and is still sent
    // back as a number. Empty and non-object options stay in the list with nulls, which keeps the
    // positions of the others.
    for (const auto &r : questions) {
        const plan_data::TestQuestion q = plan_data::testQuestion(vjson::parse(r.question));
        EXPECT_EQ(q.questionId, r.id) << r.question;
        EXPECT_EQ(q.text, QString::fromUtf8(r.text)) << r.question;
        EXPECT_EQ(vjson::serialize(q.sessionId), r.session) << r.question;
        QStringList options;
        for (const plan_data::TestQuestion::Option &o : q.options)
            options << o.text + u'|' + QString::fromStdString(vjson::serialize(o.answerId)) + u'|'
                    + QString::fromStdString(vjson::serialize(o.answerText));
        EXPECT_EQ(options.join(u';'), QString::fromUtf8(r.options)) << r.question;
    }
    // A pool's elements pass through the reader with the pool's session on each.
    EXPECT_EQ(vjson::serialize(plan_data::testQuestion(pool[0]).sessionId), "12");

    // The correct answer is turned into text for display, so the number 4 becomes "4". An answer
    // without data counts as not correct.
    const AnswerCheck right = answerCheck(vjson::parse(R"({"data": {"is_correct": true, "correct_answer": 4}})"));
    EXPECT_TRUE(right.correct);
    EXPECT_EQ(right.correctAnswer, QStringLiteral("4"));
    EXPECT_FALSE(answerCheck(vjson::parse("{}")).correct);

    const struct {
        const char *answer;
        std::optional<double> score;
    } rows[] = {{R"({"score_percent": 60})", 60.0},
                {R"({"score_percent": "57.5"})", 57.5},
                {R"({"score_percent": "n/a"})", std::nullopt},
                {R"({})", std::nullopt},
                {R"([1])", std::nullopt}};
    // An empty optional means that the server gave no usable score, which is different from a
    // score of 0. Text such as "57.5" is parsed; "n/a", a missing field and an array give no
    // score.
    for (const auto &r : rows)
        EXPECT_EQ(completedScore(vjson::parse(r.answer)), r.score) << r.answer;
}
