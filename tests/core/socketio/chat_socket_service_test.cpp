// The chat channel against the real socket.io server of the dev server.
#include "socket_server_fixture.h"

#include "core/logging/log_categories.h"
#include "core/services/api_service.h"
#include "core/services/chat_socket_service.h"
#include "support/log_capture.h"

#include <QObject>
#include <QTest>

#include <stdexcept>

namespace {

// Serializing gives compact text, so payloads compare as strings whatever spacing was pushed:
// {"id": 1} comes back as {"id":1}.
std::string text(const vjson::Value &v) { return vjson::serialize(v); }

// Joins tag and payload with no separator, so "m" and 7 give "m7". A test that wants the payload
// back cuts off the length of the tag.
std::string tagged(std::string tag, const vjson::Value &v)
{
    tag += text(v);
    return tag;
}

// The handshake the server recorded for the one connection attempt of a test.
vjson::Object onlyHandshake(const vjson::Array &list)
{
    // ASSERT_EQ cannot be used in a function that returns a value, so execution goes on after a
    // mismatch and the next line has to handle an empty list itself.
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? vjson::Object{} : list.back().get_object();
}

} // namespace

// Adds connection helpers to the server fixture. GoogleTest builds a new fixture object for each
// test, so m_states starts empty every time.
class ChatSocketServiceTest : public SocketServerTest {
protected:
    // Connection states in the order listeners were told of them.
    std::vector<bool> watchStates(ChatSocketService &service)
    {
        // The service is also the context object, so the connection ends with it. Call this before
        // connect(), or the first true is not recorded.
        QObject::connect(&service, &Notifier::changed, &service,
                         [this, &service] { m_states.push_back(service.isConnected()); });
        return m_states;
    }
    // Returning from connect() does not mean being connected. The result is false when the wait
    // runs out, so callers assert on it.
    bool connectAndWait(ChatSocketService &service)
    {
        service.connect();
        return waitUntil([&] { return service.isConnected(); });
    }

    std::vector<bool> m_states;
};

TEST_F(ChatSocketServiceTest, HandshakeCarriesExactlyTheCredentialsApiServiceHolds)
{
    // The token travels in the CONNECT payload and the cookie outside it, which is why "cookie
    // only" expects no payload keys and is still accepted. Either credential is enough; with
    // neither, the server refuses.
    const struct {
        const char *name;
        bool withToken;
        bool withCookie;
        const char *authKeys; // the keys of the CONNECT payload, serialized
        bool accepted;
    } rows[] = {
        {"token and cookie", true, true, R"(["token"])", true},
        {"token only", true, false, R"(["token"])", true},
        {"cookie only", false, true, "[]", true},
        {"neither", false, false, "[]", false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // SetUp resets only once per test, and onlyHandshake() expects a single record, so each
        // row has to clear those of the row before.
        ASSERT_EQ(server().admin(QStringLiteral("socket/reset")), 200);
        // Signs in again for each row, because the previous row may have removed the token or the
        // cookie from ApiService. The lines below then take away what this row must not send,
        // before connect() uses it.
        const Credentials c = signIn(QStringLiteral("student"), QStringLiteral("student123"));
        apiService().setToken(r.withToken ? std::optional<QString>(c.token) : std::nullopt);
        apiService().setCookie(r.withCookie ? std::optional<QString>(c.cookie) : std::nullopt);

        ChatSocketService service;
        service.connect();
        // A refused row never becomes connected, so a recorded handshake also ends this wait.
        ASSERT_TRUE(waitUntil([&] { return service.isConnected() || !handshakes().empty(); }));
        // For an accepted row 8000 ms is an upper limit that ends early on success. For the
        // refused row the full 300 ms pass, to show that the service stays unconnected.
        EXPECT_EQ(waitUntil([&] { return service.isConnected(); }, r.accepted ? 8000 : 300), r.accepted);

        const vjson::Object h = onlyHandshake(handshakes());
        const vjson::Object &payload = vjson::reqObject(h, {"connectPayload"});
        EXPECT_TRUE(vjson::isTrue(payload, "present"));
        EXPECT_TRUE(vjson::isTrue(payload, "isObject"));
        EXPECT_EQ(text(payload.at("keys")), r.authKeys);
        EXPECT_EQ(vjson::isTrue(h, "hasCookie"), r.withCookie);
        service.disconnect();
    }
}

TEST_F(ChatSocketServiceTest, EmittersBeforeConnectSendNothingAndRaiseNothing)
{
    const Credentials c = signIn(QStringLiteral("student"), QStringLiteral("student123"));
    ChatSocketService service;
    // These four calls are dropped, not queued for a later connection. Conversation 1 must
    // therefore be absent from the frames checked below.
    service.joinConversation(1);
    service.leaveConversation(1);
    service.markRead(1, 2);
    service.sendTyping(1, true);
    EXPECT_FALSE(service.hasSocket());

    ASSERT_TRUE(connectAndWait(service));
    service.joinConversation(9);
    ASSERT_TRUE(waitUntil([&] { return !frames().empty(); }));
    // The join for 9 is the only frame. Anything kept from the earlier calls would appear here as
    // an extra entry.
    EXPECT_EQ(frames(), std::vector<std::string>{R"(2["chat:join",{"conversationId":9}])"});

    // Nor after disconnect(): there is no socket to hand them to.
    service.disconnect();
    service.sendTyping(9, false);
    EXPECT_FALSE(service.hasSocket());
    EXPECT_FALSE(service.isConnected());
    (void)c;
}

TEST_F(ChatSocketServiceTest, OutgoingEventsCarryIntegerIdentifiersInTheListedKeyOrder)
{
    signIn(QStringLiteral("student"), QStringLiteral("student123"));
    ChatSocketService service;
    ASSERT_TRUE(connectAndWait(service));
    service.joinConversation(7);
    service.sendTyping(7, true);
    // The identifier is 2^53 - 1, far beyond 32 bits, and has to reach the server digit for digit,
    // with no rounding and no exponent.
    service.markRead(7, 9007199254740991);
    service.sendTyping(7, false);
    service.leaveConversation(7);
    ASSERT_TRUE(waitUntil([&] { return frames().size() == 5; }));
    // The frames are compared as text, so key order counts as well as values: conversationId comes
    // before isTyping or messageId. The leading 2 is the socket.io packet type for an event.
    EXPECT_EQ(frames(),
              (std::vector<std::string>{
                  R"(2["chat:join",{"conversationId":7}])",
                  R"(2["chat:typing",{"conversationId":7,"isTyping":true}])",
                  R"(2["chat:read",{"conversationId":7,"messageId":9007199254740991}])",
                  R"(2["chat:typing",{"conversationId":7,"isTyping":false}])",
                  R"(2["chat:leave",{"conversationId":7}])",
              }));
}

TEST_F(ChatSocketServiceTest, TwoConnectsInARowLeaveOneSocketOnTheServer)
{
    const Credentials c = signIn(QStringLiteral("student"), QStringLiteral("student123"));
    // Covers both moments for a second connect(): while the first attempt may still be under way,
    // and after it has succeeded.
    for (bool waitForFirst : {false, true}) {
        SCOPED_TRACE(waitForFirst ? "after the first connected" : "back to back");
        ChatSocketService service;
        service.connect();
        if (waitForFirst) {
            ASSERT_TRUE(waitUntil([&] { return service.isConnected(); }));
        }
        service.connect();
        ASSERT_TRUE(waitUntil([&] { return service.isConnected(); }));
        // Asks the server, not the client: a first socket that was replaced but never closed would
        // keep the list at two.
        EXPECT_TRUE(waitUntil([&] { return sockets().size() == 1; }));
        // The survivor is the second socket and it works.
        int received = 0;
        service.on(QStringLiteral("chat:presence"), [&](const vjson::Value &) { ++received; });
        push(c.userId, "chat:presence", "{}");
        EXPECT_TRUE(waitUntil([&] { return received == 1; }));
        // The channel keeps its order: once an event sent after it is in, a second delivery of the
        // first would have come.
        int fences = 0;
        service.on(QStringLiteral("chat:typing"), [&](const vjson::Value &) { ++fences; });
        push(c.userId, "chat:typing", "{}");
        EXPECT_TRUE(waitUntil([&] { return fences == 1; }));
        EXPECT_EQ(received, 1);
        service.disconnect();
        // The server has to let go of this socket before the next pass, which again expects to
        // count exactly one.
        ASSERT_TRUE(waitUntil([&] { return sockets().empty(); }));
    }
}

TEST_F(ChatSocketServiceTest, DeliversToEveryCallbackInOrderAndSurvivesOneThatThrows)
{
    const Credentials c = signIn(QStringLiteral("student"), QStringLiteral("student123"));
    ChatSocketService service;
    std::vector<std::string> calls;
    // One callable registered twice below, so a single typing event has to leave two equal "a"
    // entries, one on each side of the throwing listeners.
    auto record = [&](const vjson::Value &p) { calls.push_back(tagged("a", p)); };
    service.on(QStringLiteral("chat:typing"), record);
    // One listener throws a std::exception and the next a plain int, since the two are logged
    // differently: the first with its what() text, the second as "unknown exception". Neither may
    // stop the listeners after it.
    service.on(QStringLiteral("chat:typing"), [](const vjson::Value &) { throw std::runtime_error("listener bug"); });
    service.on(QStringLiteral("chat:typing"), [](const vjson::Value &) { throw 42; });
    service.on(QStringLiteral("chat:typing"), record); // the same callback twice runs twice
    service.on(QStringLiteral("chat:message"), [&](const vjson::Value &p) {
        calls.push_back(tagged("m", p));
        // Added during delivery: runs from the next event on.
        service.on(QStringLiteral("chat:message"), [&](const vjson::Value &) { calls.push_back("late"); });
    });
    // Not one of the channel's events: never called.
    service.on(QStringLiteral("chat:other"), [&](const vjson::Value &) { calls.push_back("other"); });
    ASSERT_TRUE(connectAndWait(service));

    // Until GetCapturedStderr() runs, nothing in this test body may return early, or stderr would
    // stay captured for the tests that follow.
    testing::internal::CaptureStderr();
    push(c.userId, "chat:other", "{}");
    push(c.userId, "chat:conversation", "{}"); // no callbacks: received and dropped
    // Payloads need not be objects: this array, and the bare 7 and string pushed below, reach the
    // callbacks unchanged.
    push(c.userId, "chat:typing", R"([1, "not an object", null])");
    push(c.userId, "chat:message", R"({"id": 1})");
    push(c.userId, "chat:message", "7");
    // Events arrive in order: once this last one is in, every one above had its turn.
    push(c.userId, "chat:message", R"("end")");
    // The outcome is stored, not asserted on the spot, so that the capture is closed first.
    const bool done = waitUntil([&] { return std::find(calls.begin(), calls.end(), R"(m"end")") != calls.end(); });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done);
    // Each message adds one more "late" listener, which runs from the next message on.
    EXPECT_EQ(calls,
              (std::vector<std::string>{R"(a[1,"not an object",null])", R"(a[1,"not an object",null])", R"(m{"id":1})",
                                        "m7", "late", R"(m"end")", "late", "late"}));
    EXPECT_NE(log.find("[socket] a listener of chat:typing failed: listener bug"), std::string::npos) << log;
    EXPECT_NE(log.find("[socket] a listener of chat:typing failed: unknown exception"), std::string::npos) << log;
    // A throwing listener must not cost the channel its connection either.
    EXPECT_TRUE(service.isConnected());
}

TEST_F(ChatSocketServiceTest, CallbacksKeepReceivingAfterTheConnectionIsCutAndRestored)
{
    const Credentials c = signIn(QStringLiteral("student"), QStringLiteral("student123"));
    ChatSocketService service;
    std::vector<std::string> got;
    service.on(QStringLiteral("chat:message"), [&](const vjson::Value &p) { got.push_back(text(p)); });
    watchStates(service);
    ASSERT_TRUE(connectAndWait(service));

    // The server cuts the connection, and the test never calls connect() again: coming back is up
    // to the client.
    ASSERT_EQ(server().admin(QStringLiteral("socket/drop"), R"({"mode": "transport"})"), 200);
    // Three states make the full cycle: connected, lost, connected again. Pushing before the third
    // would find no connection to deliver to.
    ASSERT_TRUE(waitUntil([&] { return m_states.size() >= 3; }));
    EXPECT_EQ(m_states, (std::vector<bool>{true, false, true}));

    push(c.userId, "chat:message", R"({"after": "reconnect"})");
    ASSERT_TRUE(waitUntil([&] { return !got.empty(); }));
    // The callback was registered once, before the first connection, and is not added again, so
    // callbacks have to outlive a single connection.
    EXPECT_EQ(got, std::vector<std::string>{R"({"after":"reconnect"})"});
}

TEST_F(ChatSocketServiceTest, EventsEmittedWhileDisconnectedArriveInOrderAfterReconnecting)
{
    signIn(QStringLiteral("student"), QStringLiteral("student123"));
    ChatSocketService service;
    watchStates(service);
    ASSERT_TRUE(connectAndWait(service));

    // The server goes away and refuses connections for a while: emits have to wait. It stays down
    // longer than the first reconnection delay (1 s, give or take half), so an attempt is refused.
    LogCapture socketLog(lcSocket());
    ASSERT_EQ(server().admin(QStringLiteral("socket/restart"), R"({"downMs": 2000})"), 200);
    // The client must have noticed the loss before the emits below, or they could be written to
    // the dying connection instead of being held back.
    ASSERT_TRUE(waitUntil([&] { return !service.isConnected(); }));
    // Here the socket object still exists and is only disconnected, so emits are kept for later.
    // Without a socket, before connect() or after disconnect(), they are dropped.
    service.joinConversation(3);
    service.sendTyping(3, true);
    service.markRead(3, 30);
    service.leaveConversation(3);
    // Scans the captured lines for the prefix only, because the rest of the message depends on how
    // the attempt failed.
    const auto refusedAttempt = [&] {
        for (const QString &line : socketLog.lines())
            if (line.startsWith(QStringLiteral("[socket] connect error: ")))
                return true;
        return false;
    };
    // Shows that an attempt really failed while the four events were waiting, so the result below
    // also proves that they survive a failed attempt.
    ASSERT_TRUE(waitUntil(refusedAttempt, 5000)) << socketLog.lines().join(u'\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return service.isConnected(); }, 12000));
    // Waiting for at least four lets a duplicated frame through to the comparison, which then
    // shows it, where an exact count could just time out.
    ASSERT_TRUE(waitUntil([&] { return frames().size() >= 4; }));
    EXPECT_EQ(frames(),
              (std::vector<std::string>{
                  R"(2["chat:join",{"conversationId":3}])",
                  R"(2["chat:typing",{"conversationId":3,"isTyping":true}])",
                  R"(2["chat:read",{"conversationId":3,"messageId":30}])",
                  R"(2["chat:leave",{"conversationId":3}])",
              }));
}

TEST_F(ChatSocketServiceTest, RefusedHandshakeIsLoggedWithoutCredentialsAndNotRetried)
{
    // Both values contain "bogus", so the single search at the end covers a leak of either the
    // token or the cookie.
    apiService().setToken(QStringLiteral("bogus-token-value"));
    apiService().setCookie(QStringLiteral("corvane_session=bogus-cookie-value"));
    ChatSocketService service;
    watchStates(service);
    LogCapture socketLog(lcSocket());
    testing::internal::CaptureStderr();
    service.connect();
    // As the capture is open, the result is kept and asserted only after the log has been read.
    const bool refused = waitUntil([&] { return handshakes().size() == 1; });
    // Longer than the longest first reconnection delay (1.5 s): a retry would show up.
    QTest::qWait(1700);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(refused);
    // The newline in the search text pins the end of the line: nothing may follow the server's
    // message.
    EXPECT_NE(log.find("[socket] connect error: Not authenticated\n"), std::string::npos) << log;
    EXPECT_TRUE(socketLog.lines().contains(QStringLiteral("[socket] connect error: Not authenticated")));
    EXPECT_EQ(log.find("bogus"), std::string::npos) << log;
    // A refusal by the server is final, unlike the unreachable server of the restart test, where
    // the client keeps trying.
    EXPECT_EQ(handshakes().size(), 1u);
    EXPECT_FALSE(service.isConnected());
    // Listeners hear nothing, because the service was never connected and so had no change to
    // report.
    EXPECT_TRUE(m_states.empty());
}

TEST_F(ChatSocketServiceTest, RelaysTypingAndReadMarksToTheOtherMembersOfAConversation)
{
    // The order matters: signIn() overwrites the credentials in the shared ApiService, so the
    // student's channel has to be connected before the teacher signs in.
    const Credentials student = signIn(QStringLiteral("student"), QStringLiteral("student123"));
    ChatSocketService studentChannel;
    ASSERT_TRUE(connectAndWait(studentChannel));
    const Credentials teacher = signIn(QStringLiteral("teacher"), QStringLiteral("teacher123"));
    ChatSocketService teacherChannel;
    std::vector<std::string> seen;
    // The event name is captured by value because the loop variable is gone by the time a callback
    // runs.
    for (const char *event : {"chat:typing", "chat:read"})
        teacherChannel.on(QString::fromLatin1(event),
                          [&, event](const vjson::Value &p) { seen.push_back(tagged(event, p)); });
    std::vector<std::string> echoed;
    studentChannel.on(QStringLiteral("chat:typing"), [&](const vjson::Value &p) { echoed.push_back(text(p)); });
    ASSERT_TRUE(connectAndWait(teacherChannel));

    teacherChannel.joinConversation(12);
    studentChannel.joinConversation(12);
    // The two joins travel over separate connections with no order between them. Typing sent
    // before the teacher's join had arrived would not be relayed to the teacher.
    ASSERT_TRUE(waitUntil([&] { return frames().size() == 2; }));
    studentChannel.sendTyping(12, true);
    studentChannel.markRead(12, 5);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    // Cuts the tag off an entry such as chat:typing{"conversationId":12,...} to get parseable JSON
    // back.
    const vjson::Object typing = vjson::parse(seen[0].substr(std::string("chat:typing").size())).get_object();
    EXPECT_EQ(vjson::reqInt(typing, {"conversationId"}), 12);
    EXPECT_TRUE(vjson::isTrue(typing, "isTyping"));
    // The sender passed only the conversation and the typing flag; the user object, with its id
    // and name, is added on the server's side.
    EXPECT_EQ(vjson::reqInt(vjson::reqObject(typing, {"user"}), {"id"}), student.userId);
    EXPECT_FALSE(vjson::reqString(vjson::reqObject(typing, {"user"}), {"name"}).isEmpty());
    // Searching backwards from position 0 is a starts-with test. It also checks the order: typing
    // was sent first and arrives first.
    EXPECT_EQ(seen[1].rfind("chat:read", 0), 0u);
    EXPECT_TRUE(echoed.empty()); // the sender does not hear itself
    (void)teacher;
}

TEST_F(ChatSocketServiceTest, DisposeClosesTheSocketAndDropsChangeListenersButKeepsCallbacks)
{
    const Credentials c = signIn(QStringLiteral("student"), QStringLiteral("student123"));
    ChatSocketService service;
    int received = 0;
    service.on(QStringLiteral("chat:message"), [&](const vjson::Value &) { ++received; });
    watchStates(service);
    ASSERT_TRUE(connectAndWait(service));
    service.dispose();
    // On the client the effect is immediate, so no wait is needed; the server learns of the close
    // later and is polled below.
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(service.hasSocket());
    ASSERT_TRUE(waitUntil([&] { return sockets().empty(); }));

    // A disposed service can be connected again, and the callback added before dispose() still
    // receives.
    service.connect();
    ASSERT_TRUE(waitUntil([&] { return service.isConnected(); }));
    // Neither the closing nor the new connection was recorded, so dispose() itself reports no
    // change to listeners.
    EXPECT_EQ(m_states, std::vector<bool>{true}); // nobody listens since dispose()
    push(c.userId, "chat:message", "{}");
    EXPECT_TRUE(waitUntil([&] { return received == 1; }));
}

TEST_F(ChatSocketServiceTest, ACallbackMayReplaceOrCloseTheSocketThatIsDeliveringToIt)
{
    const Credentials c = signIn(QStringLiteral("student"), QStringLiteral("student123"));
    for (bool reconnect : {true, false}) {
        SCOPED_TRACE(reconnect ? "connect() inside a callback" : "disconnect() inside a callback");
        ChatSocketService service;
        int later = 0;
        // The first callback lets go of the socket whose delivery is still running, so that
        // delivery must be able to finish without it.
        service.on(QStringLiteral("chat:message"), [&](const vjson::Value &) {
            if (reconnect)
                service.connect();
            else
                service.disconnect();
        });
        // Still runs for the first event, although the callback before it has already replaced or
        // closed the socket. That accounts for the one call expected in later.
        service.on(QStringLiteral("chat:message"), [&](const vjson::Value &) { ++later; });
        ASSERT_TRUE(connectAndWait(service));
        // Two events in one burst: the second is already in the old socket's buffer.
        pushRaw(c.userId, R"(["42[\"chat:message\",1]", "42[\"chat:message\",2]"])");
        ASSERT_TRUE(waitUntil([&] { return later >= 1; }));
        // Gives the second event time to come through; checking at once would pass even if it were
        // still on its way.
        QTest::qWait(100);
        EXPECT_EQ(later, 1); // the old socket delivers nothing after it was let go
        EXPECT_EQ(service.hasSocket(), reconnect);
        if (reconnect) {
            ASSERT_TRUE(waitUntil([&] { return service.isConnected(); }));
            EXPECT_TRUE(waitUntil([&] { return sockets().size() == 1; }));
        }
        service.disconnect();
        ASSERT_TRUE(waitUntil([&] { return sockets().empty(); }));
    }
}

// What one caller does to the process-wide channel, every other caller sees: it is one instance.
TEST_F(ChatSocketServiceTest, TheProcessWideChannelIsOneInstance)
{
    // This instance outlives single tests, so the check relies on no earlier test in the process
    // having left a socket in it.
    ASSERT_FALSE(chatSocketService().hasSocket());
    ChatSocketService &one = chatSocketService();
    one.connect();
    // The socket exists as soon as connect() returns. No credentials are set and no answer is
    // awaited, since only the shared state matters here.
    EXPECT_TRUE(chatSocketService().hasSocket());
    one.disconnect();
    EXPECT_FALSE(chatSocketService().hasSocket());
    EXPECT_FALSE(chatSocketService().isConnected());
}
