// The tutor screen against a scripted server: starting (with the lesson content), failed and
// refused starts, sending with its guards, refusals that keep the student's text, completion, and
// ending and starting again.
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_button.h"
#include "features/tutor/screens/ai_tutor_screen.h"
#include "features/tutor/widgets/tutor_conversation_model.h"
#include "support/fake_server.h"
#include "support/log_capture.h"
#include "support/screen_harness.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Plays tutor sessions on the hosted screen against a fake server that hands out queued answers in
// order. A start takes two requests, the lesson content and then the session, and a sent message
// takes one, so a test queues its answers in that order before it acts. The fixture's helpers
// click or type as a student would and wait until the screen is idle; the conversation is then
// compared as a flat list of strings. This content answer is the one that lets a start go on to
// its second request.
const QByteArray kContent
    = R"({"success": true, "data": {"node": {"title": "Fractions"}, "content": [{"content_type": "explanation", "content_html": "<p>Half</p>"}]}})";

// Hosts a new screen on a new server for each test. The helpers use ASSERT, which leaves the
// helper and not the test that called it, so a timed-out wait is reported but the test runs on.
class TutorFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // Set before the screen is built, so that whatever it requests goes to the fake server.
        AppConfig::setServerOriginForTesting(server.origin());
        // The 5 is the node id that comes back in the content path and in the session request's
        // body.
        screen = h.host(new AiTutorScreen(5, QStringLiteral("Fractions")));
    }

    // The "me: " prefix marks the student's messages, so that one comparison checks both the text
    // and who said it.
    QStringList texts() const
    {
        QStringList out;
        for (const TutorMessage &m : screen->conversation()->messages())
            out << (m.isUser ? QStringLiteral("me: ") : QString()) + m.text;
        return out;
    }

    void start()
    {
        // The screen isn't starting before the click either, so the flag alone would end the wait
        // at once if the click did nothing. The count taken here makes the wait need a new request
        // as well.
        const qsizetype before = server.requests().size();
        click(screen->startButton());
        ASSERT_TRUE(waitUntil([&] { return !screen->isStarting() && server.requests().size() > before; }));
    }

    void send(const QString &text)
    {
        screen->input()->setPlainText(text);
        QTest::keyClick(screen->input(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !screen->isSending(); }));
    }

    // Members are destroyed in reverse order, so the harness goes before the server it was talking
    // to.
    FakeServer server;
    PracticeHarness h;
    AiTutorScreen *screen = nullptr;
};

TEST_F(TutorFlow, AStartWithoutLessonContentAsksNothingMoreAndExplains)
{
    EXPECT_TRUE(screen->welcomeAdded());
    ASSERT_EQ(texts(),
              QStringList{QStringLiteral(
                  "Hello! I'm your AI tutor. Ask me anything about this topic and I'll help you understand it.")});

    // Every row comes with status 200, so the body has to decide. Without a message the notice
    // falls back to the screen's own text, as in the first and third rows; in the second the
    // server's message is shown instead.
    const struct {
        QByteArray content;
        QString notice;
    } rows[] = {
        {R"({"success": true, "data": {"node": {}}})", QStringLiteral("Exception: Failed to load topic content")},
        {R"({"success": true, "message": "Lesson hidden", "data": {"content": null}})",
         QStringLiteral("Exception: Lesson hidden")},
        {R"({"success": "yes", "data": {"content": []}})", QStringLiteral("Exception: Failed to load topic content")},
    };
    for (const auto &r : rows) {
        server.clear();
        server.enqueue(FakeServer::json(200, r.content));
        start();
        EXPECT_EQ(server.requests().size(), 1) << qPrintable(r.notice); // no session was asked for
        EXPECT_EQ(h.notice(), r.notice);
        EXPECT_FALSE(screen->sessionActive());
        EXPECT_TRUE(screen->startButton()->isEnabled());
    }
    EXPECT_EQ(texts().size(), 1); // failures add nothing to the conversation

    // A refused start explains with the server's message.
    server.clear();
    server.enqueue(FakeServer::json(200, kContent));
    server.enqueue(FakeServer::json(200, R"({"success": false, "message": "Tutor busy"})"));
    start();
    // Waited for, not read at once, as the helper promises no more than an idle screen and one new
    // request.
    ASSERT_TRUE(waitUntil([&] { return h.notice() == QStringLiteral("Exception: Tutor busy"); }));
}

// In Persian the tutor's own failure text is Persian, and the empty input starts at the right even
// when the keyboard types Latin.
TEST_F(TutorFlow, SpeaksTheInterfaceLanguageAndTypesFromTheRight)
{
    // Restores English in a destructor, so that no way out of the test leaves Persian behind for
    // those that compare English text.
    struct LanguageBack {
        ~LanguageBack() { AppLocalizations::setCurrentLanguage(QStringLiteral("en")); }
    } back;
    AppLocalizations::setCurrentLanguage(QStringLiteral("fa"));
    screen->setLayoutDirection(Qt::RightToLeft);
    // An empty field takes the direction of the layout, and typed text takes its own: "why?" turns
    // the field left to right, and clearing it turns it back.
    EXPECT_EQ(screen->input()->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    screen->input()->setPlainText(QStringLiteral("why?"));
    EXPECT_EQ(screen->input()->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
    screen->input()->clear();
    EXPECT_EQ(screen->input()->document()->defaultTextOption().textDirection(), Qt::RightToLeft);

    server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"node": {}}})"));
    start();
    EXPECT_TRUE(h.notice().contains(QStringLiteral("Exception: ")
                                    + AppLocalizations::current().get(u"failed_load_topic_content")))
        << qPrintable(h.notice());
    // The check above would also pass if the Persian entry were the English text, as both sides
    // come from the same table. This one rules that out.
    EXPECT_FALSE(h.notice().contains(QStringLiteral("Failed"))) << qPrintable(h.notice());
}

// Seven answers are queued up front: content and session, a refusal, a server error, the
// completing answer, then content and session again. One request too many, for instance from a
// blank message, would take the next answer and shift all those after it.
TEST_F(TutorFlow, StartSendCompleteEndAndStartAgain)
{
    server.enqueue(FakeServer::json(200, kContent));
    server.enqueue(FakeServer::json(
        200, R"({"success": true, "data": {"session_id": 99, "ai_message": "Hi<br>**there** $x^2$"}})"));
    server.enqueue(FakeServer::json(200, R"({"success": false, "message": "nope"})"));
    server.enqueue(FakeServer::json(500, R"({"success": false, "message": "down"})"));
    server.enqueue(
        FakeServer::json(200, R"({"success": true, "data": {"ai_message": null, "should_complete": true}})"));
    server.enqueue(FakeServer::json(200, kContent));
    // The second session differs in form from the first: its id is a string, not a number, and the
    // greeting comes under "initial_message", not "ai_message". Both forms must open a session.
    server.enqueue(
        FakeServer::json(200, R"({"success": true, "data": {"session_id": "s2", "initial_message": "Welcome back"}})"));
    LogCapture log(lcLearning());
    start();
    ASSERT_TRUE(waitUntil([&] { return screen->sessionActive(); }));
    EXPECT_EQ(server.requests().at(0).target, QByteArray("/api/nodes/5/content"));
    EXPECT_EQ(server.requests().at(1).target, QByteArray("/api/ai/start-session"));
    // The lesson's blocks go to the server unchanged.
    EXPECT_EQ(
        server.requests().at(1).body,
        QByteArray(R"({"node_id":5,"lesson_content":[{"content_type":"explanation","content_html":"<p>Half</p>"}]})"));
    // The server sent the number 99; the screen holds it as text and sends it back as the string
    // "99" in the message body below.
    EXPECT_EQ(screen->sessionId(), QStringLiteral("99"));
    // The tag becomes a line break, the asterisks go and the formula becomes a superscript, while
    // the log line checked next keeps the raw answer.
    EXPECT_EQ(texts().last(), QStringLiteral("Hi\nthere x\u00b2"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral(
        "AI Start session response: {success: true, data: {session_id: 99, ai_message: Hi<br>**there** $x^2$}}")));

    // Blanks send nothing and stay in the field.
    screen->input()->setPlainText(QStringLiteral("   "));
    QTest::keyClick(screen->input(), Qt::Key_Return);
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(screen->input()->toPlainText(), QStringLiteral("   "));
    // Escape empties it; Shift+Enter is a new line, not a send.
    QTest::keyClick(screen->input(), Qt::Key_Escape);
    EXPECT_TRUE(screen->input()->toPlainText().isEmpty());
    QTest::keyClick(screen->input(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(server.requests().size(), 2);

    // A refused message: the student's text stays, the apology follows.
    send(QStringLiteral("  what is a half?  "));
    // Requests 0 and 1 were the start, so this is the first message. The blanks around the
    // question are trimmed both here and in the bubble.
    EXPECT_EQ(server.requests().at(2).body, QByteArray(R"({"session_id":"99","user_message":"what is a half?"})"));
    // Entries 0 and 1 are the greeting and the session's first answer. Each failed turn adds two,
    // the question and the apology, so the next one is read from 4.
    EXPECT_EQ(texts().mid(2),
              (QStringList{QStringLiteral("me: what is a half?"),
                           QStringLiteral("Sorry, something went wrong. Please try sending your message again.")}));
    EXPECT_TRUE(screen->sendButton()->isEnabled());
    EXPECT_TRUE(screen->input()->toPlainText().isEmpty());

    // A failed one (server error) too.
    send(QStringLiteral("again"));
    EXPECT_EQ(texts().mid(4),
              (QStringList{QStringLiteral("me: again"),
                           QStringLiteral("Sorry, something went wrong. Please try sending your message again.")}));
    EXPECT_TRUE(log.lines().last().startsWith(QStringLiteral("Error sending message: ")));

    // The last turn: the answer, then the notice; the session stays open.
    send(QStringLiteral("thanks"));
    // Entry 6 is "me: thanks". The null answer still adds an empty message at 7, and the
    // completion notice follows at 8.
    EXPECT_EQ(
        texts().mid(7),
        (QStringList{QString(),
                     QStringLiteral("Great work! This learning session is complete. Keep up the good progress!")}));
    EXPECT_TRUE(screen->sessionActive());
    EXPECT_FALSE(screen->conversation()->isTyping());

    // End, then start again: everything so far stays above the new session.
    const qsizetype before = texts().size();
    screen->endSession();
    EXPECT_FALSE(screen->sessionActive());
    EXPECT_FALSE(screen->sessionId().has_value());
    EXPECT_TRUE(screen->startButton()->isVisible());
    start();
    ASSERT_TRUE(waitUntil([&] { return screen->sessionActive(); }));
    // One more entry, the new session's welcome: the opening greeting isn't added a second time.
    EXPECT_EQ(texts().size(), before + 1);
    EXPECT_EQ(
        texts().first(),
        QStringLiteral("Hello! I'm your AI tutor. Ask me anything about this topic and I'll help you understand it."));
    EXPECT_EQ(texts().last(), QStringLiteral("Welcome back"));
}

// Without an id the session can't be opened, but the start still adds a message. As the answer
// carries no text either, the screen's default opening line is shown, which makes two entries with
// the greeting.
TEST_F(TutorFlow, AStartWithoutSessionIdShowsTheAnswerButStaysClosed)
{
    server.enqueue(FakeServer::json(200, kContent));
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"session_id": null}})"));
    start();
    ASSERT_TRUE(waitUntil([&] { return texts().size() == 2; }));
    EXPECT_EQ(texts().last(), QStringLiteral("Great! Let's start learning. What would you like to explore first?"));
    EXPECT_FALSE(screen->sessionActive());
    EXPECT_TRUE(screen->startButton()->isVisible());
}

TEST_F(TutorFlow, AHugeAnswerWithUnbalancedTagsIsShown)
{
    server.enqueue(FakeServer::json(200, kContent));
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"session_id": 1}})"));
    // One MiB of plain text, then three things a parser could trip over: a tag that never closes,
    // a single dollar sign with no partner, and a "<" as the very last character.
    const QByteArray huge = QByteArray(1 << 20, 'a') + "<b unclosed $x^2 <";
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"ai_message": ")" + huge + R"("}})"));
    start();
    ASSERT_TRUE(waitUntil([&] { return screen->sessionActive(); }));
    send(QStringLiteral("long please"));
    EXPECT_TRUE(texts().last().endsWith(QStringLiteral("<b unclosed $x^2 <"))); // an unclosed tag is text
    // The tail is 18 characters, so 1048576 + 18 = 1048594. The length also catches text lost in
    // the middle, which the check of the ending would miss.
    EXPECT_EQ(texts().last().size(), (1 << 20) + 18);
}

} // namespace
