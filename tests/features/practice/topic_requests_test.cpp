// The topics' request builders (lesson content, AI tutor, practice test, weak topics) and the
// readers of the tutor's answers, without a server.
#include "core/localization/app_localizations.h"
#include "features/lesson/providers/topic_content.h"
#include "features/practice/providers/practice_api.h"
#include "features/practice/providers/weak_nodes.h"
#include "features/tutor/providers/tutor_session.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tutor_answers;

// Pins down the exact requests sent for lessons, tutoring and practice, and how the tutor's
// answers become values or exceptions. The first test flattens each built request through
// requestLine into method, path and compact JSON, and compares it whole. The second feeds parsed
// JSON straight to lessonContent, startedSession and reply: the first two throw TutorFailure on a
// bad answer, while reply reports it in its ok flag. The third switches the shared interface
// language, so it has to put English back for the tests that expect English messages.
TEST(TopicRequests, AddressesAndBodies)
{
    // The id read here ends up in the path of the answer request: 42 gives /questions/42/answer.
    const practice::Question question = practice::readQuestion(vjson::parse(R"({"question_id": 42})"));
    // An id may also be text. Its slash has to go out as %2F, or "a/b" would split into two path
    // segments.
    const practice::Question oddId = practice::readQuestion(vjson::parse(R"({"question_id": "a/b"})"));
    const practice::AnswerOption option{vjson::Value(7), QStringLiteral("x"), {}};
    // The whole line is compared, so key order, nulls and left-out keys all count. With an option
    // the body has selected_answer_id and no user_answer_text; without one it is the other way
    // round. A missing session is sent as null, not dropped.
    const struct {
        ApiRequest request;
        const char *line;
    } rows[] = {
        {topic_page::contentRequest(9), "GET /nodes/9/content"},
        {tutor_requests::topicContent(9), "GET /nodes/9/content"},
        {tutor_requests::startSession(9, vjson::parse(R"([{"content_html": "<p>x</p>"}])")),
         R"(POST /ai/start-session {"node_id":9,"lesson_content":[{"content_html":"<p>x</p>"}]})"},
        {tutor_requests::sendMessage(QStringLiteral("s1"), QStringLiteral("Why?")),
         R"(POST /ai/send-message {"session_id":"s1","user_message":"Why?"})"},
        {tutor_requests::sendMessage(std::nullopt, QStringLiteral("Hi")),
         R"(POST /ai/send-message {"session_id":null,"user_message":"Hi"})"},
        {practice_requests::questions(9, 15), "GET /nodes/9/questions?limit=15"},
        {practice_requests::answer(question, &option, {}, QStringLiteral("u-1"), 12),
         R"(POST /questions/42/answer {"selected_answer_id":7,"session_uuid":"u-1","response_time_seconds":12})"},
        {practice_requests::answer(oddId, nullptr, QStringLiteral("3/4"), std::nullopt, 0),
         R"(POST /questions/a%2Fb/answer {"user_answer_text":"3/4","session_uuid":null,"response_time_seconds":0})"},
        {weak_nodes::request({5, 3}), R"(POST /assessment/test-weak-nodes {"wrong_question_ids":[5,3]})"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}

TEST(TutorAnswers, LessonStartAndReply)
{
    // The reader gives back the content value itself, without the data object around it.
    EXPECT_EQ(vjson::serialize(lessonContent(vjson::parse(R"({"success": true, "data": {"content": [1]}})"))), "[1]");
    // A refusal carries the server's message. An answer with no content, data that is a list, or a
    // bare string falls back to the reader's own text. The "Exception: " prefix is there in both
    // cases.
    const struct {
        const char *answer;
        const char *error;
    } failures[] = {
        {R"({"success": false, "message": "Not yours"})", "Exception: Not yours"},
        {R"({"success": true, "data": {}})", "Exception: Failed to load topic content"},
        {R"({"success": true, "data": []})", "Exception: Failed to load topic content"},
        {R"("x")", "Exception: Failed to load topic content"},
    };
    for (const auto &f : failures) {
        try {
            lessonContent(vjson::parse(f.answer));
            // Reached only when the reader did not throw; without it such a row would pass
            // unnoticed.
            ADD_FAILURE() << f.answer;
        } catch (const TutorFailure &e) {
            EXPECT_STREQ(e.what(), f.error) << f.answer;
        }
    }

    // A numeric session id is accepted and kept as text: 12 becomes "12".
    const StartedSession started
        = startedSession(vjson::parse(R"({"success": true, "data": {"session_id": 12, "initial_message": "Hello"}})"));
    EXPECT_EQ(started.sessionId, QStringLiteral("12"));
    EXPECT_EQ(started.firstMessage, QStringLiteral("Hello"));
    // Data that is not an object still counts as a started session, with neither field set.
    const StartedSession bare = startedSession(vjson::parse(R"({"success": true, "data": "ok"})"));
    EXPECT_FALSE(bare.sessionId);
    EXPECT_FALSE(bare.firstMessage);
    EXPECT_THROW(startedSession(vjson::parse(R"({"success": true})")), TutorFailure);
    // Only a JSON true counts as success; the number 1 is refused even though data is present.
    EXPECT_THROW(startedSession(vjson::parse(R"({"success": 1, "data": {}})")), TutorFailure);

    const Reply r
        = reply(vjson::parse(R"({"success": true, "data": {"ai_message": "Good", "should_complete": true}})"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.aiMessage, QStringLiteral("Good"));
    EXPECT_TRUE(r.shouldComplete);
    // Unlike startedSession, reply does not throw here: a refusal or null data only clears ok.
    EXPECT_FALSE(reply(vjson::parse(R"({"success": false, "data": {}})")).ok);
    EXPECT_FALSE(reply(vjson::parse(R"({"success": true, "data": null})")).ok);
    const Reply odd = reply(vjson::parse(R"({"success": true, "data": "x"})"));
    EXPECT_TRUE(odd.ok);
    EXPECT_TRUE(odd.aiMessage.isEmpty());
}

// The readers' own fallback messages reach the screen, so they speak the interface language; the
// server's message, when there is one, is shown as it came.
TEST(TopicAnswers, FallbackMessagesFollowTheLanguage)
{
    // The destructor restores English however the test ends, even when an exception leaves it
    // early.
    struct LanguageBack {
        ~LanguageBack() { AppLocalizations::setCurrentLanguage(QStringLiteral("en")); }
    } back;
    AppLocalizations::setCurrentLanguage(QStringLiteral("ru"));
    // Runs one reader and returns its exception text, decoded as UTF-8 because the messages are
    // Russian. When nothing is thrown, it returns a marker that equals none of the expected
    // messages, so the row fails in the comparison.
    auto failure = [](auto read) -> QString {
        try {
            read();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("(no failure)");
    };
    // Each read is stored as a function and runs only inside the loop, so a throwing reader cannot
    // break the building of the table.
    const struct {
        std::function<void()> read;
        QString message;
    } rows[] = {
        {[] { lessonContent(vjson::parse(R"({"success": true, "data": {}})")); },
         QStringLiteral("Exception: Не удалось загрузить материал темы")},
        {[] { startedSession(vjson::parse(R"({"success": false})")); },
         QStringLiteral("Exception: Не удалось начать сеанс")},
        {[] { startedSession(vjson::parse(R"({"success": false, "message": "Tutor busy"})")); },
         QStringLiteral("Exception: Tutor busy")},
        {[] { topic_page::parse(vjson::parse("[1]")); }, QStringLiteral("Exception: Неверный формат ответа")},
        {[] { topic_page::parse(vjson::parse(R"({"success": false})")); },
         QStringLiteral("Exception: Не удалось загрузить материал")},
        {[] { topic_page::parse(vjson::parse(R"({"success": true})")); },
         QStringLiteral("Exception: В ответе нет данных")},
    };
    for (const auto &r : rows)
        EXPECT_EQ(failure(r.read), r.message);
}
