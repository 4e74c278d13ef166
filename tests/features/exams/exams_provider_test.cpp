// The exams' request builders and the readers of their answers, without a server.
#include "features/exams/providers/exams_provider.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

using namespace exam_answers;

namespace {
// Serves the readers that take an object, such as examStartInfo and parseRunningAttempt. dataList,
// startedAttemptUuid and parseResults take the whole answer and get the parsed value directly.
vjson::Object obj(std::string_view json) { return vjson::parse(json).as_object(); }
} // namespace

// Each request is flattened by requestLine to method, path and body, then compared as text, so the
// order of the keys in a body counts as well as their values. A POST without anything to send
// still carries {}, while the GET rows end after the path.
TEST(ExamRequests, AddressesAndBodies)
{
    exam_data::ExamAnswers answers;
    // The four values come back in the last row in this order: 4 as question_id, nullptr as a null
    // field_id, "x" as answer_text and 9 as selected_answer_id. The id in the body is a number
    // although the key here is text.
    answers.put(QStringLiteral("4"), {4, nullptr, "x", 9});
    const struct {
        ApiRequest request;
        const char *line;
    } rows[] = {
        {exam_requests::myAttempts(), "GET /exams/my-attempts"},
        {exam_requests::examsOfCourse(12), "GET /exams/by-course/12"},
        {exam_requests::startExam(3), "POST /exams/3/start {}"},
        {exam_requests::attempt(QStringLiteral("u-1")), "GET /exams/attempt/u-1"},
        {exam_requests::results(QStringLiteral("u-1")), "GET /exams/attempt/u-1/results"},
        {exam_requests::submit(QStringLiteral("u-1"), {}, std::nullopt),
         R"(POST /exams/attempt/u-1/submit {"answers":[],"time_spent_seconds":null})"},
        {exam_requests::submit(QStringLiteral("u-1"), answers, 75),
         R"(POST /exams/attempt/u-1/submit {"answers":[{"question_id":4,"field_id":null,"answer_text":"x","selected_answer_id":9}],"time_spent_seconds":75})"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}

// A missing or null "data" counts as an empty list, and so does a bare [] answer, but a "data" of
// another kind throws.
TEST(ExamAnswersReaders, DataListAndStartedUuid)
{
    const struct {
        const char *answer;
        int size; // -1: an error naming "data" and the kind it got
        // What startedAttemptUuid gives for the same answer. A numeric uuid becomes text, 17
        // giving "17"; QString compares null and empty as equal, so "" covers both.
        const char *uuid;
    } rows[] = {{R"({"data": [{"exam_id": 1}, {"exam_id": 2}]})", 2, ""},
                {R"({"data": null})", 0, ""},
                {R"({})", 0, ""},
                {R"([])", 0, ""},
                {R"({"data": {"attempt_uuid": "a-9"}})", -1, "a-9"},
                {R"({"data": {"attempt_uuid": 17}})", -1, "17"},
                {R"({"data": "x"})", -1, ""}};
    for (const auto &r : rows) {
        const vjson::Value answer = vjson::parse(r.answer);
        if (r.size < 0) {
            try {
                dataList(answer);
                // Reached when dataList returns instead of throwing; without it, a row that
                // expects an error would pass unnoticed.
                ADD_FAILURE() << r.answer;
            } catch (const vjson::JsonError &e) {
                EXPECT_NE(std::string(e.what()).find("\"data\" must be a list"), std::string::npos) << e.what();
            }
        } else {
            EXPECT_EQ(int(dataList(answer).size()), r.size) << r.answer;
        }
        // Checked for the throwing rows too: an object under "data" is no list, yet it is just
        // where the uuid of a started attempt is found.
        EXPECT_EQ(startedAttemptUuid(answer), QString::fromLatin1(r.uuid)) << r.answer;
    }
}

// The display fields come out as text whether the answer holds a number or a string: 30 gives "30"
// and "12" stays "12". The id goes the other way, from "7" to 7.
TEST(ExamAnswersReaders, StartInfo)
{
    const ExamStartInfo full
        = examStartInfo(obj(R"({"title": "Algebra", "total_minutes": 30, "total_questions": "12", "passing_score": 60.5,
                                "exam_id": "7"})"));
    EXPECT_EQ(full.title, QStringLiteral("Algebra"));
    EXPECT_EQ(full.totalMinutes, QStringLiteral("30"));
    EXPECT_EQ(full.totalQuestions, QStringLiteral("12"));
    EXPECT_EQ(full.passingScore, QStringLiteral("60.5"));
    EXPECT_EQ(full.examId, 7);
    const ExamStartInfo bare = examStartInfo(obj("{}"));
    // A missing title stays unset, whereas missing minutes already get the dash to display and a
    // missing id becomes 0.
    EXPECT_FALSE(bare.title);
    EXPECT_EQ(bare.totalMinutes, QStringLiteral("—"));
    EXPECT_EQ(bare.examId, 0);
}

TEST(ExamAnswersReaders, RunningAttempt)
{
    const RunningAttempt a = parseRunningAttempt(obj(R"({"attempt": {"status": "in_progress", "exam_title": "Final"},
        "questions": [{"question_id": 1}, {"question_id": 2}], "answers": [{"question_id": 1}]})"));
    EXPECT_TRUE(a.inProgress);
    EXPECT_EQ(a.title, QStringLiteral("Final"));
    EXPECT_EQ(a.questions.size(), 2u);
    EXPECT_EQ(a.storedAnswers.size(), 1u);

    // With the title and both lists absent the attempt still parses: absent keys leave the title
    // unset and the questions empty.
    const RunningAttempt done = parseRunningAttempt(obj(R"({"attempt": {"status": "submitted"}})"));
    EXPECT_FALSE(done.inProgress);
    EXPECT_FALSE(done.title);
    EXPECT_TRUE(done.questions.empty());

    // A key that is present with the wrong kind is refused, unlike an absent one.
    for (const char *bad : {R"({"questions": {}})", R"({"answers": 3})"})
        EXPECT_THROW(parseRunningAttempt(obj(bad)), vjson::JsonError) << bad;
}

TEST(ExamAnswersReaders, Results)
{
    // The kinds are mixed on purpose of the checks below: "passed" is a number, "total_questions"
    // a string, and the second item is not an object.
    const ExamResult r = parseResults(vjson::parse(R"({"data": {
        "attempt": {"exam_title": "Final", "status": "graded", "passed": 1, "score_percent": 57.5,
                    "correct_count": 3, "total_questions": "5"},
        "items": [{"question": {"question_text": "2+2?"}, "student_answers": [{"answer_text": "4"}],
                   "feedback": {"is_correct": true, "score": 1.0, "model_answer": "4", "ai_feedback": "Good"}},
                  "not an object"]}})"));
    EXPECT_EQ(r.title, QStringLiteral("Final"));
    EXPECT_FALSE(r.beingGraded);
    EXPECT_TRUE(r.passed);
    // The percentage is rounded, not cut: 57.5 becomes 58.
    EXPECT_EQ(r.scorePercent, 58);
    EXPECT_EQ(r.correctCount, QStringLiteral("3"));
    EXPECT_EQ(r.totalQuestions, QStringLiteral("5"));
    // An element that is not an object still takes its place in the list, as an item that is not
    // correct and has no score. The assertion stops the test before items[1] is read from a
    // shorter list.
    ASSERT_EQ(r.items.size(), 2);
    EXPECT_TRUE(r.items[0].correct);
    // The score keeps its decimal, so 1.0 is not shortened to "1".
    EXPECT_EQ(r.items[0].score, QStringLiteral("1.0"));
    EXPECT_EQ(r.items[0].questionText, QStringLiteral("2+2?"));
    EXPECT_EQ(r.items[0].studentAnswer, QStringLiteral("4"));
    EXPECT_EQ(r.items[0].modelAnswer, QStringLiteral("4"));
    EXPECT_EQ(r.items[0].aiFeedback, QStringLiteral("Good"));
    EXPECT_FALSE(r.items[1].correct);
    EXPECT_FALSE(r.items[1].score);

    const ExamResult grading = parseResults(vjson::parse(R"({"data": {"attempt": {"status": "grading"}}})"));
    EXPECT_TRUE(grading.beingGraded);
    // A missing count reads "0" here, not the dash used for missing minutes in the start info.
    EXPECT_EQ(grading.correctCount, QStringLiteral("0"));
    EXPECT_TRUE(grading.items.empty());

    const struct {
        const char *answer;
        const char *names;
    } bad[] = {{R"({"data": {"attempt": []}})", "\"attempt\" must be a map"},
               {R"({"data": {"items": {}}})", "\"items\" must be a list"}};
    // Here the message must name the offending key, so a failure deep in the answer can be traced
    // to its place.
    for (const auto &b : bad) {
        try {
            parseResults(vjson::parse(b.answer));
            ADD_FAILURE() << b.answer;
        } catch (const vjson::JsonError &e) {
            EXPECT_NE(std::string(e.what()).find(b.names), std::string::npos) << e.what();
        }
    }
}
