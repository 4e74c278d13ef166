// The practice test screen against a scripted server: loading and its failures, answering with
// refusals, the verdict marks, keyboard use, and the results sheet's three actions.
#include "core/router/routes.h"
#include "core/state/detached.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/question/answer_field.h"
#include "core/widgets/question/answer_option.h"
#include "core/widgets/text_button.h"
#include "features/practice/screens/tests_screen.h"
#include "features/practice/widgets/practice_feedback_panel.h"
#include "support/fake_server.h"
#include "support/screen_harness.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Takes the practice test screen from loading to its results against queued replies, and checks
// both what it shows and what it sends. The fixture points the app at a fake server; its helpers
// host the screen and wait for the load, wait for a sent answer to settle, and parse a recorded
// request. Replies are used in the order queued and requests are looked up by index, with the
// first load at 0, so both must follow the screen's own order. The shared questions cover a choice
// with a hint, a typed number whose id is a text, and a question with no type.
const QByteArray kThreeQuestions = R"({"success": true, "data": {"session_uuid": "s-1", "questions": [
  {"question_id": 101, "question_text": "Pick $\\frac{1}{2}$", "question_type": "multiple_choice", "hints": "Halve it",
   "answers": [{"answer_id": 11, "answer_text": "$\\frac{1}{2}$"}, {"answer_id": 12, "answer_text": "2", "explanation": "No"}, {"answer_id": 13, "answer_text": "3"}]},
  {"question_id": "102", "question_text": "Compute $3 \\cdot 4$", "question_type": "numeric", "answers": []},
  {"question_id": 103, "question_text": "True?", "answers": [{"answer_id": 31, "answer_text": "True"}, {"answer_id": 32, "answer_text": "False"}]}
]}})";

class TestsScreenFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
    }

    // The reply for the load must be queued before this is called. The wait uses EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    TestsScreen *open(qint64 nodeId = 7)
    {
        auto *screen = h.host(new TestsScreen(nodeId));
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        return screen;
    }

    vjson::Value body(int request) const { return vjson::parse(server.requests().at(request).body.toStdString()); }

    // Both conditions are needed: the request is recorded before its reply has been handled, and
    // the submitting flag alone does not show that a request went out. The caller passes the
    // number of requests made before the answer was sent.
    void answer(TestsScreen *s, int requestsBefore)
    {
        EXPECT_TRUE(waitUntil([&] { return server.requests().size() > requestsBefore && !s->isSubmitting(); }));
    }

    FakeServer server;
    PracticeHarness h;
};

TEST_F(TestsScreenFlow, AFailedLoadOffersRetryARefusedOneDoesNot)
{
    // Two kinds of failure are queued: a server error, which may pass, and a well-formed refusal,
    // for which asking again is no help.
    server.enqueue(FakeServer::json(500, R"({"success": false, "message": "Database down"})"));
    server.enqueue(FakeServer::json(200, R"({"success": false, "message": "No questions"})"));
    TestsScreen *s = open(7);
    EXPECT_EQ(server.requests().at(0).target, QByteArray("/api/nodes/7/questions?limit=15"));
    EXPECT_FALSE(s->error().isEmpty());
    // "no_tests" is the marker for a refused load; a failed one must carry some other error text.
    EXPECT_NE(s->error(), QStringLiteral("no_tests"));
    EXPECT_EQ(s->statusText(), QStringLiteral("Error loading tests"));
    auto *retry = h.find<FilledButton>("testsRetry");
    ASSERT_TRUE(retry && retry->isVisible());

    click(retry);
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2 && !s->isLoading(); }));
    EXPECT_EQ(s->error(), QStringLiteral("no_tests"));
    EXPECT_EQ(s->statusText(), QStringLiteral("No tests available"));
    // The button is hidden and not destroyed, so the pointer found before the second load can
    // still be read.
    EXPECT_FALSE(retry->isVisible());
}

// The verdict belongs to the option that was sent: while it is on its way another option cannot
// be chosen, so the verdict never marks an option that was not judged.
TEST_F(TestsScreenFlow, TheChoiceIsLockedWhileItsAnswerIsChecked)
{
    server.enqueue(FakeServer::json(200, kThreeQuestions));
    ScriptedResponse slow = FakeServer::json(
        200, R"({"success": true, "data": {"is_correct": false, "correct_answer": "$\\frac{1}{2}$"}})");
    // The delay keeps the answer on its way while the test tries to choose another option.
    slow.delayMs = 300;
    server.enqueue(slow);
    TestsScreen *s = open();
    s->selectAnswer(1);
    click(s->mainButton());
    ASSERT_TRUE(s->isSubmitting());
    s->selectAnswer(2);
    EXPECT_EQ(s->selectedAnswerIndex(), 1);
    answer(s, 1);
    ASSERT_TRUE(s->isAnswered());
    EXPECT_TRUE(s->optionWidget(1)->isMarkedWrong());
    EXPECT_FALSE(s->optionWidget(2)->isMarkedWrong());
    // Request 0 was the load, so 1 is the answer. It carries the id 12 of the option at index 1,
    // not the later attempt at index 2.
    EXPECT_EQ(body(1).at("selected_answer_id"), vjson::Value(12));
}

TEST_F(TestsScreenFlow, ARefusedAnswerStaysInPlaceAndTheVerdictMarksOptionsByExactText)
{
    server.enqueue(FakeServer::json(200, kThreeQuestions));
    // The first answer meets a server error and is sent again, so the first question uses two
    // replies and the typed question gets the last one.
    server.enqueue(FakeServer::json(500, R"({"success": false, "message": "Try later"})"));
    server.enqueue(FakeServer::json(
        200, R"({"success": true, "data": {"is_correct": false, "correct_answer": "$\\frac{1}{2}$"}})"));
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"is_correct": true, "correct_answer": "12"}})"));
    TestsScreen *s = open();
    ASSERT_EQ(s->questions().size(), 3);
    EXPECT_EQ(s->sessionUuid(), QStringLiteral("s-1"));
    EXPECT_FALSE(s->mainButton()->isEnabled()); // nothing chosen yet
    EXPECT_TRUE(s->hintButton()->isVisible());

    // Key 2 chooses the second option.
    QTest::keyClick(s, Qt::Key_2);
    EXPECT_EQ(s->selectedAnswerIndex(), 1);
    EXPECT_TRUE(s->mainButton()->isEnabled());

    QTest::keyClick(s, Qt::Key_Return);
    answer(s, 1);
    // A failed submission records no result and keeps the choice, so the same answer can be sent
    // again as it stands.
    EXPECT_FALSE(s->isAnswered());
    EXPECT_EQ(s->selectedAnswerIndex(), 1);
    EXPECT_TRUE(s->results().isEmpty());
    EXPECT_EQ(server.requests().at(1).target, QByteArray("/api/questions/101/answer"));
    const vjson::Value sent = body(1);
    QStringList keys;
    for (const auto &kv : sent.as_object())
        keys << QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size()));
    // The comparison covers the order of the fields as well as their names, and fails if a field
    // is added.
    EXPECT_EQ(keys, (QStringList{"selected_answer_id", "session_uuid", "response_time_seconds"}));
    EXPECT_EQ(sent.at("selected_answer_id"), vjson::Value(12));
    EXPECT_EQ(sent.at("session_uuid"), vjson::Value("s-1"));
    // The time depends on the run, so its type is checked and not its value.
    EXPECT_TRUE(sent.at("response_time_seconds").is_int64());

    click(s->mainButton());
    answer(s, 2);
    ASSERT_TRUE(s->isAnswered());
    EXPECT_FALSE(s->isCorrect());
    EXPECT_EQ(s->explanation(), QStringLiteral("No")); // the chosen option's, as the server gave none
    // The reply's correct answer equals the first option's raw text, LaTeX included, and that
    // earns the mark. The panel below shows the same answer in readable form, as 1/2.
    EXPECT_TRUE(s->optionWidget(0)->isMarkedCorrect());
    EXPECT_TRUE(s->optionWidget(1)->isMarkedWrong());
    EXPECT_FALSE(s->optionWidget(2)->isMarkedCorrect() || s->optionWidget(2)->isMarkedWrong());
    EXPECT_EQ(s->feedbackPanel()->correctAnswerLine(), QStringLiteral("Correct answer: 1/2"));
    EXPECT_FALSE(s->hintButton()->isVisible());
    EXPECT_EQ(s->mainButton()->text(), QStringLiteral("Next Question"));
    s->selectAnswer(2); // no change after the verdict
    EXPECT_EQ(s->selectedAnswerIndex(), 1);

    // Enter moves on; the typed question takes trimmed text, and blanks alone cannot be sent.
    QTest::keyClick(s, Qt::Key_Return);
    // Return sent the answer earlier; once the verdict is in, the same key goes to the next
    // question.
    ASSERT_EQ(s->currentIndex(), 1);
    ASSERT_TRUE(s->isTextInputQuestion());
    EXPECT_EQ(s->answerField()->maxLines(), 2);
    s->setAnswerText(QStringLiteral("   "));
    EXPECT_FALSE(s->mainButton()->isEnabled());
    s->setAnswerText(QStringLiteral("  12 "));
    EXPECT_TRUE(s->mainButton()->isEnabled());
    // The key goes to the editor itself, which takes up to two lines, so Return there must send
    // the answer and not add a line.
    QTest::keyClick(s->answerField()->editor(), Qt::Key_Return);
    answer(s, 3);
    // This question's id is the text "102" in the reply, and it stands in the address without
    // quotes.
    EXPECT_EQ(server.requests().at(3).target, QByteArray("/api/questions/102/answer"));
    EXPECT_EQ(body(3).at("user_answer_text"), vjson::Value("12"));
    // A typed answer is sent under its own field, and the field for a chosen option is left out
    // altogether.
    EXPECT_FALSE(body(3).as_object().contains("selected_answer_id"));
    ASSERT_TRUE(s->isAnswered());
    EXPECT_FALSE(s->answerField()->isEnabled());
    EXPECT_TRUE(s->feedbackPanel()->correctAnswerLine().isEmpty()); // correct: no "Correct answer" line
}

TEST_F(TestsScreenFlow, ResultsSheetTryAgainCloseAndReview)
{
    // Wrong, right, wrong (the last answer refuses to say what is correct), twice; then the review.
    const char *verdicts[] = {
        R"({"success": true, "data": {"is_correct": false, "correct_answer": "2"}})",
        R"({"success": true, "data": {"is_correct": true}})",
        R"({"success": true, "data": {"is_correct": false, "correct_answer": ""}})",
    };
    // The questions are queued once for two rounds, because trying again reuses them. A second
    // load would take a verdict from the queue and throw off the replies after it.
    server.enqueue(FakeServer::json(200, kThreeQuestions));
    for (int round = 0; round < 2; ++round) {
        for (const char *v : verdicts)
            server.enqueue(FakeServer::json(200, v));
    }
    server.enqueue(FakeServer::json(
        200, R"({"success": true, "data": {"weak_nodes": [{"node_id": "42", "title": "Fractions"}]}})"));
    QVariant popped;
    bool poppedDone = false;
    // The coroutine reaches its captures through the lambda object, so the lambda is kept in a
    // named variable that lives as long as the test. It resumes when the pushed page is popped,
    // which is how the test learns of the pop.
    auto pushed = [&]() -> QCoro::Task<void> {
        popped = co_await h.router->push(routes::topicTests(7));
        poppedDone = true;
    };
    // The route is pushed before the screen is hosted, so that Close later has a page to pop.
    QCoro::Task<void> pushTask = pushed();
    TestsScreen *s = open();

    auto answerAll = [&] {
        for (int q = 0; q < 3; ++q) {
            // Counted before the click, so the wait cannot be satisfied by an earlier request.
            const int before = int(server.requests().size());
            if (s->isTextInputQuestion())
                s->setAnswerText(QStringLiteral("12"));
            else
                s->selectAnswer(0);
            click(s->mainButton());
            answer(s, before);
            // ASSERT leaves just this lambda when it fails, not the whole test.
            ASSERT_TRUE(s->isAnswered()) << q;
            // The last question is left answered with its button unclicked, so the caller can look
            // at it before the results open.
            if (q < 2)
                click(s->mainButton());
        }
    };
    answerAll();
    // An empty correct answer marks no option green.
    EXPECT_FALSE(s->optionWidget(0)->isMarkedCorrect() || s->optionWidget(1)->isMarkedCorrect());
    EXPECT_EQ(s->mainButton()->text(), QStringLiteral("Finish Test"));
    click(s->mainButton());
    ASSERT_TRUE(waitUntil([&] { return h.find("practiceResultsSheet") != nullptr; }));
    // One right of three is 33.3 percent, shown as 33, which falls in the lowest wording.
    EXPECT_EQ(h.find<QLabel>("resultScore")->text(), QStringLiteral("33%"));
    EXPECT_EQ(h.find<QLabel>("resultCount")->text(), QStringLiteral("1 / 3 Correct answers"));
    EXPECT_EQ(h.find<QLabel>("resultWording")->text(), QStringLiteral("Keep practicing!"));
    ASSERT_NE(h.find("resultReview"), nullptr);

    // Try again: the same questions and session, nothing loaded.
    const qsizetype requests = server.requests().size();
    click(h.find<QAbstractButton>("resultTryAgain"));
    ASSERT_TRUE(waitUntil([&] { return h.find("practiceResultsSheet") == nullptr; }));
    EXPECT_EQ(s->currentIndex(), 0);
    EXPECT_TRUE(s->results().isEmpty());
    EXPECT_FALSE(s->isAnswered());
    EXPECT_EQ(s->sessionUuid(), QStringLiteral("s-1"));
    // The count has not moved since before the click, so trying again asked the server for
    // nothing.
    EXPECT_EQ(server.requests().size(), requests);

    // Review: the wrong questions' ids (texts of digits included) go to the server as integers.
    answerAll();
    click(s->mainButton());
    ASSERT_TRUE(waitUntil([&] { return h.find("resultReview") != nullptr; }));
    // The count so far is also the index that the next request will get.
    const qsizetype beforeReview = server.requests().size();
    click(h.find<QAbstractButton>("resultReview"));
    ASSERT_TRUE(waitUntil([&] { return h.find("weakNodesSheet") != nullptr; }));
    EXPECT_EQ(server.requests().at(beforeReview).target, QByteArray("/api/assessment/test-weak-nodes"));
    // Question 102 was right and is left out. Comparing the raw body shows that the ids travel as
    // numbers without quotes.
    EXPECT_EQ(server.requests().at(beforeReview).body, QByteArray(R"({"wrong_question_ids":[101,103]})"));
    click(h.find<QAbstractButton>("weakNodesClose"));
    ASSERT_TRUE(waitUntil([&] { return h.find("weakNodesSheet") == nullptr; }));

    // Close: the sheet goes, then the test screen is popped.
    QMetaObject::invokeMethod(s, [s] { startDetached(s->showResults(), s, QStringLiteral("results")); });
    ASSERT_TRUE(waitUntil([&] { return h.find("resultClose") != nullptr; }));
    click(h.find<QAbstractButton>("resultClose"));
    // Set after the awaited push ends, so this holds once the page itself is gone and not merely
    // the sheet.
    ASSERT_TRUE(waitUntil([&] { return poppedDone; }));
    EXPECT_EQ(h.router->location(), QStringLiteral("/dashboard"));
}

TEST_F(TestsScreenFlow, AllCorrectOffersNoReviewAndOpenAnswersTakeEightLines)
{
    // The reply has no session id and no hints, so the test also covers a missing session and a
    // hidden hint button.
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"questions": [
        {"question_id": 1, "question_text": "Why?", "question_type": "open_ended"}]}})"));
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"is_correct": true}})"));
    TestsScreen *s = open();
    EXPECT_FALSE(s->sessionUuid().has_value());
    // An open answer gets eight lines where the numeric question got two.
    EXPECT_EQ(s->answerField()->maxLines(), 8);
    EXPECT_FALSE(s->hintButton()->isVisible());
    s->setAnswerText(QStringLiteral("Because"));
    click(s->mainButton());
    answer(s, 1);
    // Without a session the field is still sent, as an explicit null.
    EXPECT_TRUE(body(1).at("session_uuid").is_null());
    click(s->mainButton());
    ASSERT_TRUE(waitUntil([&] { return h.find("practiceResultsSheet") != nullptr; }));
    EXPECT_EQ(h.find<QLabel>("resultScore")->text(), QStringLiteral("100%"));
    // One right of one leaves no wrong ids to send, so the sheet has no review button.
    EXPECT_EQ(h.find("resultReview"), nullptr);
}

} // namespace
