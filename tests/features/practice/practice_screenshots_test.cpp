// Renders the practice screens to PNG files for review; disabled in the test run, run with
// VELMORA_SHOTS_DIR naming the folder to write to:
//   VELMORA_SHOTS_DIR=docs/screenshots build/tests/tst_features_practice
//     --gtest_also_run_disabled_tests --gtest_filter='PracticeShots.*'
#include "core/localization/app_localizations.h"
#include "core/state/load_state.h"
#include "core/theme/app_theme.h"
#include "core/widgets/card.h"
#include "core/widgets/filled_button.h"
#include "features/bookmarks/screens/bookmarks_screen.h"
#include "features/practice/screens/tests_screen.h"
#include "features/practice/widgets/weak_nodes_review.h"
#include "features/tutor/screens/ai_tutor_screen.h"
#include "features/tutor/widgets/tutor_conversation_view.h"
#include "support/fake_server.h"
#include "support/screen_harness.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Brings the practice, tutor and bookmark screens into chosen states with scripted replies and
// saves a picture of each. The fixture starts the fake server and points the app at it, look sets
// the theme, language and direction for the whole application, and shoot sizes the window and
// writes the file. Replies are queued before the screen is hosted and are used in that order, so a
// test's queue must follow the order of the screen's requests. The assertions make sure that the
// wanted state was reached; they do not judge the picture.
const QByteArray kQuestions = R"({"success": true, "data": {"session_uuid": "s", "questions": [
  {"question_id": 1, "question_text": "Which fraction equals $\\frac{6}{10}$ in lowest terms?", "question_type": "multiple_choice", "hints": "Divide both parts by their greatest common divisor.",
   "answers": [{"answer_id": 11, "answer_text": "$\\frac{3}{5}$"}, {"answer_id": 12, "answer_text": "$\\frac{5}{3}$"}, {"answer_id": 13, "answer_text": "$\\frac{6}{15}$"}, {"answer_id": 14, "answer_text": "$\\frac{4}{5}$"}]},
  {"question_id": 2, "question_text": "What is $\\frac{d}{dx} x^{5}$?", "question_type": "multiple_choice",
   "answers": [{"answer_id": 21, "answer_text": "$x^{4}$"}, {"answer_id": 22, "answer_text": "$5x^{4}$"}, {"answer_id": 23, "answer_text": "$5x^{5}$"}]},
  {"question_id": 3, "question_text": "Compute $3^2 + 4^2$.", "question_type": "numeric"}
]}})";

class PracticeShots : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = qEnvironmentVariable("VELMORA_SHOTS_DIR");
        // Skipping in SetUp also keeps the test body from running, so nothing is written without a
        // folder.
        if (m_dir.isEmpty())
            GTEST_SKIP() << "VELMORA_SHOTS_DIR not set";
        QDir().mkpath(m_dir);
        // The fixture is built anew for each test, while the theme belongs to the one QApplication
        // of the process, so a static flag limits the install to the first test.
        static bool installed = false;
        if (!installed) {
            AppTheme::install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
            installed = true;
        }
        // The origin is read after the server has begun to listen, and before a screen can send
        // its first request.
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
    }
    void TearDown() override
    {
        // Theme, language and direction outlive the fixture, so they are put back for whichever
        // test comes next. This also runs after a skip.
        AppTheme::setDark(false);
        AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // The language is set before the direction because the direction is read from the current
    // language. Tests call this before they build a screen, so the screen starts out in the chosen
    // look.
    void look(bool dark, const char *language = "en")
    {
        AppTheme::setDark(dark);
        AppLocalizations::setCurrentLanguage(QString::fromLatin1(language));
        QApplication::setLayoutDirection(AppLocalizations::current().layoutDirection());
    }
    void shoot(PracticeHarness &h, const char *name, QSize size = {1000, 760})
    {
        h.window.resize(size);
        // The picture is taken of whatever size the window has, so the new size must have arrived
        // first.
        EXPECT_TRUE(waitUntil([&] { return h.window.size() == size; }));
        QCoreApplication::sendPostedEvents(); // the layouts and repaints of the new size
        QCoreApplication::processEvents();
        // The name "results" becomes practice_results.png in the output folder. A file that cannot
        // be written fails the test but lets the later pictures go on.
        EXPECT_TRUE(h.window.grab().save(m_dir + QStringLiteral("/practice_%1.png").arg(QString::fromLatin1(name))));
    }

    QString m_dir;
    FakeServer server;
};

TEST_F(PracticeShots, DISABLED_Tutor)
{
    for (bool dark : {false, true}) {
        // Each pass queues its own four replies, and anything left from the light pass must not be
        // served ahead of them.
        server.clear();
        look(dark);
        // The replies are used in this order: an empty content list, the opening of the session,
        // the first answer and the slow second answer.
        server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"content": []}})"));
        // In the raw literal both backslashes reach the JSON text, and JSON parsing makes one of
        // them, so the screen receives ordinary LaTeX commands.
        server.enqueue(FakeServer::json(
            200,
            R"({"success": true, "data": {"session_id": 1, "ai_message": "Hi! Let's study <b>Quadratic equations</b>.<br>Key idea: $$x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}$$"}})"));
        server.enqueue(FakeServer::json(
            200,
            R"({"success": true, "data": {"ai_message": "**Worked example.** Solve \\(x^2 - 5x + 6 = 0\\).<br/>It factors as <b>(x - 2)(x - 3)</b>, so $x = 2$ or $x = 3$; check: $2^2 - 5 \\cdot 2 + 6 = 0$."}})"));
        ScriptedResponse slow = FakeServer::json(200, R"({"success": true, "data": {"ai_message": "ok"}})");
        // The delay has to outlast the pictures taken while the answer is pending; the light pass
        // takes two.
        slow.delayMs = 4000;
        server.enqueue(slow);
        PracticeHarness h;
        auto *screen = h.host(new AiTutorScreen(3, QStringLiteral("Quadratic equations")));
        click(screen->startButton());
        ASSERT_TRUE(waitUntil([&] { return screen->sessionActive(); }));
        for (const char *text :
             {"Can you show me an example?", "Why is the discriminant $\\Delta = b^2 - 4ac$ important?"}) {
            screen->input()->setPlainText(QString::fromUtf8(text));
            QTest::keyClick(screen->input(), Qt::Key_Return);
            // The first question is answered at once; the second one's answer is slow.
            const bool first = std::strcmp(text, "Can you show me an example?") == 0;
            // For the first text this waits until sending has ended, for the second until it is
            // under way.
            ASSERT_TRUE(waitUntil([&] { return screen->isSending() != first; })) << text;
        }
        // The last question's answer is slow: the picture shows it on its way.
        ASSERT_TRUE(screen->isSending());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Scrolled after the pending events, so that the newest message is already laid out when
        // the bottom is looked up.
        screen->conversationView()->jumpToBottom();
        shoot(h, dark ? "tutor_dark" : "tutor_light");
        if (!dark)
            shoot(h, "tutor_narrow", {380, 700});
    }
}

TEST_F(PracticeShots, DISABLED_QuestionsResultsAndWeakTopics)
{
    look(false);
    server.enqueue(FakeServer::json(200, kQuestions));
    // Three verdicts follow the questions, one right and two wrong, so the results show 1 of 3 and
    // offer the review. The weak topics come last because the review asks for them last.
    server.enqueue(FakeServer::json(
        200, R"({"success": true, "data": {"is_correct": true, "explanation": "Both parts divide by 2."}})"));
    server.enqueue(FakeServer::json(
        200,
        R"({"success": true, "data": {"is_correct": false, "correct_answer": "$5x^{4}$", "explanation": "Power rule: $\\frac{d}{dx} x^n = n x^{n-1}$."}})"));
    server.enqueue(
        FakeServer::json(200, R"({"success": true, "data": {"is_correct": false, "correct_answer": "25"}})"));
    // The id "x" does not read as a number and that topic has no category, so the picture also
    // shows an entry with no topic id and the grade alone.
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"weak_nodes": [
        {"node_id": 103, "title": "Prime numbers and factorisation", "category": "Numbers", "grade_level": 6},
        {"node_id": 105, "title": "Comparing and simplifying fractions", "category": "Fractions", "grade_level": 5},
        {"node_id": "x", "title": "Derivatives", "grade_level": 11}]}})"));
    PracticeHarness h;
    auto *s = h.host(new TestsScreen(3));
    ASSERT_TRUE(waitUntil([&] { return !s->isLoading(); }));
    s->selectAnswer(0);
    // An option is chosen but not sent, so this shows the question before its verdict.
    shoot(h, "question_before");
    click(s->mainButton());
    ASSERT_TRUE(waitUntil([&] { return s->isAnswered(); }));
    shoot(h, "question_correct");
    click(s->mainButton());
    // The first option is wrong here, and the correct text in the reply is exactly that of the
    // second option, so the picture holds a wrong and a correct mark together.
    s->selectAnswer(0);
    click(s->mainButton());
    ASSERT_TRUE(waitUntil([&] { return s->isAnswered(); }));
    shoot(h, "question_incorrect");
    click(s->mainButton());
    // The third question is typed, not chosen; it is answered just to reach the results.
    s->setAnswerText(QStringLiteral("24"));
    click(s->mainButton());
    ASSERT_TRUE(waitUntil([&] { return s->isAnswered(); }));
    click(s->mainButton());
    ASSERT_TRUE(waitUntil([&] { return h.find("practiceResultsSheet") != nullptr; }));
    shoot(h, "results");
    click(h.find<QAbstractButton>("resultReview"));
    ASSERT_TRUE(waitUntil([&] { return h.find("weakNode0") != nullptr; }));
    shoot(h, "weak_topics");
}

TEST_F(PracticeShots, DISABLED_QuestionInUrdu)
{
    // Urdu turns the layout right to left while the question texts stay English, so the picture
    // shows both directions at once.
    look(false, "ur");
    server.enqueue(FakeServer::json(200, kQuestions));
    server.enqueue(FakeServer::json(
        200, R"({"success": true, "data": {"is_correct": false, "correct_answer": "$\\frac{3}{5}$"}})"));
    PracticeHarness h;
    auto *s = h.host(new TestsScreen(3));
    ASSERT_TRUE(waitUntil([&] { return !s->isLoading(); }));
    // The second option is sent and the reply names the first one as correct, so both marks appear
    // in the mirrored layout.
    s->selectAnswer(1);
    click(s->mainButton());
    ASSERT_TRUE(waitUntil([&] { return s->isAnswered(); }));
    shoot(h, "question_ur");
}

TEST_F(PracticeShots, DISABLED_Bookmarks)
{
    for (bool dark : {false, true}) {
        server.clear();
        look(dark);
        // The second bookmark has no notes and the third has no title, category or grade, so the
        // list is also seen with parts missing.
        server.enqueue(FakeServer::json(200, R"({"success": true, "data": [
            {"bookmark_id": 1, "node_id": 103, "node_title": "Prime numbers and factorisation", "category": "Numbers", "grade_level": 6, "notes": "Review the factor trees before the exam"},
            {"bookmark_id": 2, "node_id": 106, "node_title": "Adding and subtracting fractions", "category": "Fractions", "grade_level": 5},
            {"bookmark_id": 3, "node_id": 105, "notes": "Sign flips when multiplying by a negative number"}]})"));
        PracticeHarness h;
        h.router->go(QStringLiteral("/more/bookmarks"));
        auto *screen = h.host(new BookmarksScreen);
        // Waiting for three items shows that the reply was read, not just that loading ended.
        ASSERT_TRUE(waitUntil([&] { return screen->items().size() == 3; }));
        shoot(h, dark ? "bookmarks_dark" : "bookmarks_light");
    }
    server.clear();
    look(false);
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": []})"));
    PracticeHarness h;
    auto *screen = h.host(new BookmarksScreen);
    // An empty list has no items before the load either, so the load state is what tells that the
    // reply has arrived.
    ASSERT_TRUE(waitUntil([&] { return !screen->loadState()->isLoading(); }));
    shoot(h, "bookmarks_empty", {380, 700});
}

} // namespace
