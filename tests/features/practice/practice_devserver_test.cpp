// One path through the dev server: a topic's test answered to the end, the weak topics reviewed and
// one opened; and the tutor's formatted answers.
#include "core/widgets/card.h"
#include "core/widgets/filled_button.h"
#include "features/practice/screens/tests_screen.h"
#include "features/tutor/screens/ai_tutor_screen.h"
#include "features/tutor/widgets/tutor_conversation_model.h"
#include "support/async.h"
#include "support/dev_server_suite.h"
#include "support/screen_harness.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Logs a student in through the API service before the screens are hosted and drops the
// credentials afterwards. A test then drives one hosted screen by its buttons and fields and polls
// the screen's own state flags until a reply has been handled, because an action sent too early
// would meet a screen still loading, checking or sending. The expected question count, question
// types and closing sentence come from the dev server's data, so a change there shows up here.
class PracticeAgainstDevServer : public DevServerSuite {
protected:
    void SetUp() override
    {
        DevServerSuite::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so the failure has to be
        // checked again here or the login would still run.
        if (HasFatalFailure())
            return;
        // The login goes out without a stored cookie; the token in its answer then becomes the
        // credential for the screens' requests.
        apiService().setCookie(std::nullopt);
        vjson::Object login;
        login["username"] = "student";
        login["password"] = "student123";
        const vjson::Value answer = await(apiService().post(AppConfig::appLoginUrl(), vjson::Value(login)));
        apiService().setToken(vjson::toQString(answer.at("token").as_string()));
    }
    void TearDown() override
    {
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
    }

    PracticeHarness h;
};

TEST_F(PracticeAgainstDevServer, AnswerATopicsTestReviewWeakTopicsAndOpenOne)
{
    TestsScreen *s = h.host(new TestsScreen(3));
    ASSERT_TRUE(waitUntil([&] { return !s->isLoading(); }, 10000));
    ASSERT_TRUE(s->error().isEmpty()) << qPrintable(s->error());
    ASSERT_EQ(s->questions().size(), 15);
    QSet<QString> types;
    for (int q = 0; q < s->questions().size(); ++q) {
        // Shows that the second click of the previous pass moved exactly one question on.
        ASSERT_EQ(s->currentIndex(), q);
        types.insert(s->questions().at(q).displayType());
        // Always the first option, or a number: some right, most wrong.
        if (s->isTextInputQuestion())
            s->setAnswerText(QStringLiteral("1"));
        else
            s->selectAnswer(0);
        // The same button first sends the answer and then moves on, so the verdict must be in
        // before it is clicked again.
        click(s->mainButton());
        ASSERT_TRUE(waitUntil([&] { return s->isAnswered(); }, 10000)) << q;
        click(s->mainButton()); // next, or the results on the last one
    }
    // All five types have to occur among the 15 questions, which also means that both the typed
    // and the chosen branch above ran.
    EXPECT_EQ(types, (QSet<QString>{"multiple_choice", "true_false", "numeric", "fill_blank", "open_ended"}));
    ASSERT_TRUE(waitUntil([&] { return h.find("practiceResultsSheet") != nullptr; }));
    // The review is offered when something was answered wrongly, so the fixed answers above must
    // miss at least once.
    ASSERT_NE(h.find("resultReview"), nullptr);
    click(h.find<QAbstractButton>("resultReview"));
    ASSERT_TRUE(waitUntil([&] { return h.find<Card>("weakNode0") != nullptr; }, 10000));
    auto *first = h.find<Card>("weakNode0");
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    // The topic's id comes from the server, so the address is compared by its start.
    ASSERT_TRUE(waitUntil([&] { return h.router->location().startsWith(QStringLiteral("/topic/")); }));
    EXPECT_EQ(h.router->current().name, QStringLiteral("topic"));
}

TEST_F(PracticeAgainstDevServer, TheTutorsAnswersArriveAsPlainText)
{
    auto *screen = h.host(new AiTutorScreen(3, QStringLiteral("Quadratic equations")));
    click(screen->startButton());
    ASSERT_TRUE(waitUntil([&] { return screen->sessionActive(); }, 10000));
    for (int turn = 0; turn < 5; ++turn) {
        screen->input()->setPlainText(QStringLiteral("Tell me more"));
        QTest::keyClick(screen->input(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !screen->isSending(); }, 10000));
    }
    const QList<TutorMessage> &messages = screen->conversation()->messages();
    for (const TutorMessage &m : messages) {
        // These checks hold for the server's own answers: the formatter keeps a "<" that never
        // closes, so an answer with a bare "2 < 3" would fail here.
        EXPECT_FALSE(m.text.contains(u'<')) << qPrintable(m.text);
        EXPECT_FALSE(m.text.contains(QStringLiteral("**"))) << qPrintable(m.text);
        EXPECT_FALSE(m.text.contains(u'$')) << qPrintable(m.text);
        EXPECT_FALSE(m.text.contains(QStringLiteral("\\frac"))) << qPrintable(m.text);
    }
    // The fifth answer completes the session.
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Great work! This learning session is complete. Keep up the good progress!"));
}

TEST_F(PracticeAgainstDevServer, AFailingTutorGivesTheApology)
{
    auto *screen = h.host(new AiTutorScreen(4, QStringLiteral("Topic")));
    click(screen->startButton());
    ASSERT_TRUE(waitUntil([&] { return screen->sessionActive(); }, 10000));
    // Switched on after the session has started, so the start succeeds and the message is what
    // fails.
    ASSERT_EQ(server->admin(QStringLiteral("tutor-fail"), R"({"on": true})"), 200);
    screen->input()->setPlainText(QStringLiteral("Hello"));
    QTest::keyClick(screen->input(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !screen->isSending(); }, 10000));
    server->admin(QStringLiteral("tutor-fail"), R"({"on": false})");
    const QList<TutorMessage> &messages = screen->conversation()->messages();
    ASSERT_GE(messages.size(), 2);
    // The user's message stays in the conversation and the apology follows it.
    EXPECT_EQ(messages.at(messages.size() - 2).text, QStringLiteral("Hello"));
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Sorry, something went wrong. Please try sending your message again."));
}

} // namespace
