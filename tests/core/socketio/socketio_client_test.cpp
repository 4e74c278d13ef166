// The connection itself: heartbeats, reconnection rules, frames a server should never send.
#include "socket_server_fixture.h"

#include "core/logging/log_categories.h"
#include "core/socketio/socketio_client.h"
#include "support/log_capture.h"

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using socketio::Client;
using socketio::ClientOptions;

namespace {

// Everything a client reported, one line per signal or event, in order. The greeting the server
// sends on every connect is left out.
struct Recorder {
    // Connection-level lines only. The tests mostly compare the whole vector, so an unexpected
    // extra error or reconnect fails them as surely as a missing line.
    std::vector<std::string> log;
    // Each entry is the event name, a space and the serialized payload, so a string payload keeps
    // its quotes: chat:message "last".
    std::vector<std::string> events;

    // The client is both sender and context of the connections, so they end with it. The lambdas
    // keep a raw pointer to this recorder, which therefore has to stay at the same address for as
    // long as the client can still report something.
    void attach(Client &client)
    {
        QObject::connect(&client, &Client::connected, &client, [this] { log.push_back("connected"); });
        QObject::connect(&client, &Client::disconnected, &client,
                         [this](const QString &reason) { log.push_back("disconnected: " + reason.toStdString()); });
        QObject::connect(&client, &Client::connectError, &client,
                         [this](const QString &error) { log.push_back("error: " + error.toStdString()); });
        client.setEventHandler([this](std::string_view name, vjson::Value &payload) {
            if (name == "chat:ready")
                return;
            std::string line(name);
            line += ' ';
            line += vjson::serialize(payload);
            events.push_back(std::move(line));
        });
    }
    // Compares whole lines, so counting "connected" does not pick up "disconnected: parse error".
    long count(const std::string &line) const { return std::count(log.begin(), log.end(), line); }
};

// Reconnects within a few milliseconds, so that tests that cut connections stay quick.
ClientOptions fastOptions(const QString &origin)
{
    ClientOptions o;
    o.origin = QUrl(origin);
    // Base and cap of the reconnection delay. The other options keep their defaults, so a test
    // sets its own token, buffer size or connect timeout on top of these.
    o.reconnectionDelayMs = 20;
    o.reconnectionDelayMaxMs = 40;
    return o;
}

} // namespace

// Adds a signed-in client and a recorder to the server fixture. Tests hold the client in a local
// variable, so it is destroyed before the fixture's members, m_rec among them.
class SocketIoClientTest : public SocketServerTest {
protected:
    // Signs in, opens a client with the fresh token and waits until it is connected. Options
    // without an origin are replaced as a whole by fastOptions(), so a caller that wants to change
    // another field has to fill in the origin as well.
    std::unique_ptr<Client> connectedClient(ClientOptions options = {})
    {
        const Credentials c = signIn(QStringLiteral("student"), QStringLiteral("student123"));
        m_userId = c.userId;
        if (options.origin.isEmpty())
            options = fastOptions(server().origin());
        options.auth.emplace("token", vjson::fromQString(c.token));
        auto client = std::make_unique<Client>(std::move(options));
        // Attached before open(), otherwise the first "connected" could be missed and the exact
        // log comparisons would fail.
        m_rec.attach(*client);
        client->open();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a client.
        EXPECT_TRUE(waitUntil([&] { return client->isConnected(); }));
        return client;
    }

    Recorder m_rec;
    // Filled in by connectedClient(). Pushes are addressed to this user, so they make sense only
    // after that call.
    qint64 m_userId = 0;
};

// Nothing is opened here: the endpoint follows from the options alone. http becomes ws and https
// becomes wss whatever the case of the scheme, an explicit port is kept, and a path with or
// without a final slash gives exactly one slash before the query.
TEST(SocketIoEndpoint, FollowsTheOriginScheme)
{
    const struct {
        const char *origin;
        const char *path;
        const char *url;
    } rows[] = {
        {"http://127.0.0.1:8787", "/socket.io", "ws://127.0.0.1:8787/socket.io/?EIO=4&transport=websocket"},
        {"https://learn.example.org", "/socket.io", "wss://learn.example.org/socket.io/?EIO=4&transport=websocket"},
        {"HTTPS://learn.example.org:8443", "/socket.io/",
         "wss://learn.example.org:8443/socket.io/?EIO=4&transport=websocket"},
    };
    for (const auto &r : rows) {
        ClientOptions o;
        o.origin = QUrl(QString::fromLatin1(r.origin));
        o.path = QString::fromLatin1(r.path);
        EXPECT_EQ(Client(o).endpoint().toString().toStdString(), r.url) << r.origin;
    }
}

TEST_F(SocketIoClientTest, AnswersPingsAndNoticesWhenTheyStop)
{
    // Set before the client connects, because the intervals reach it in the handshake of each new
    // connection.
    ASSERT_EQ(server().admin(QStringLiteral("socket/heartbeat"), R"({"pingInterval": 150, "pingTimeout": 300})"), 200);
    auto client = connectedClient();
    // Several heartbeats go by: unanswered pings would make the server close the connection, and
    // one that came late after the last would have been noticed by the time the next is answered.
    ASSERT_TRUE(waitUntil([&] { return client->pingsAnswered() >= 3; }));
    EXPECT_EQ(m_rec.log, std::vector<std::string>{"connected"});

    // With pings stopped, the client should give up about 150 + 300 = 450 ms after the last one,
    // then reconnect by itself.
    ASSERT_EQ(server().admin(QStringLiteral("socket/silence")), 200);
    // Waits for the third log line and not for isConnected(), which is still true just after the
    // pings stop and would end the wait too early.
    ASSERT_TRUE(waitUntil([&] { return m_rec.log.size() >= 3; }));
    EXPECT_EQ(m_rec.log, (std::vector<std::string>{"connected", "disconnected: ping timeout", "connected"}));
}

TEST_F(SocketIoClientTest, ReconnectsAfterACutButNotAfterARefusalOrAServerDisconnect)
{
    const struct {
        const char *name;
        const char *dropBody; // the admin drop, or nullptr to connect with a bad token
        // The complete expected log. Its length is also what the test waits for before it
        // compares.
        std::vector<std::string> log;
        // Checked against both isActive() and isConnected(). They agree in these rows because the
        // one client that stays active has already reconnected when its third line is logged.
        bool staysActive;
    } rows[] = {
        {"transport cut",
         R"({"mode": "transport"})",
         {"connected", "disconnected: transport close", "connected"},
         true},
        {"server disconnect", R"({"mode": "server"})", {"connected", "disconnected: io server disconnect"}, false},
        {"refused", nullptr, {"error: Not authenticated"}, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared in place, so the recorder keeps its address. The client of the row before is
        // already gone, being local to the loop body.
        m_rec = {};
        std::unique_ptr<Client> client;
        if (r.dropBody) {
            client = connectedClient();
            ASSERT_EQ(server().admin(QStringLiteral("socket/drop"), r.dropBody), 200);
        } else {
            // connectedClient() is no use for the refused row: it signs in with a good token and
            // waits for a connection that a refusal never gives.
            ClientOptions o = fastOptions(server().origin());
            o.auth.emplace("token", "not-a-token");
            client = std::make_unique<Client>(o);
            m_rec.attach(*client);
            client->open();
        }
        ASSERT_TRUE(waitUntil([&] { return m_rec.log.size() >= r.log.size(); }));
        // Nothing more can come: no attempt waits for its delay (the cut row shows one would).
        EXPECT_FALSE(client->isReconnectScheduled());
        // The wait above only asks for enough lines; this exact comparison also catches surplus
        // ones.
        EXPECT_EQ(m_rec.log, r.log);
        EXPECT_EQ(client->isActive(), r.staysActive);
        EXPECT_EQ(client->isConnected(), r.staysActive);
    }
}

TEST_F(SocketIoClientTest, DropsOddButHarmlessFramesAndKeepsTheConnection)
{
    auto client = connectedClient();
    // The literal is JSON, so the quotes inside each frame are escaped. In "451-", 4 is an
    // Engine.IO message, 5 a binary event and 1 its attachment count; the binary frame after it is
    // that attachment. Then come a namespace the client did not join, an acknowledgement without
    // an id, three bare Engine.IO types, and repeated connect and open packets. If the second open
    // packet were applied, its 1 ms intervals would soon cause a ping timeout.
    pushRaw(m_userId, R"([
        {"binary": "\u0001\u0002"},
        "451-[\"chat:message\",{\"_placeholder\":true,\"num\":0}]",
        {"binary": "attachment"},
        "42/elsewhere,[\"chat:message\",1]",
        "43[1]",
        "6", "3", "5",
        "40{\"sid\":\"again\"}",
        "0{\"sid\":\"x\",\"pingInterval\":1,\"pingTimeout\":1}",
        "42[\"chat:message\"]",
        "42[\"chat:message\",{\"big\":123456789012345678901234567890}]",
        "42[\"chat:message\",\"last\"]"
    ])");
    // Frames arrive in order: once the last one is in, every one before it has been handled.
    ASSERT_TRUE(waitUntil([&] { return !m_rec.events.empty() && m_rec.events.back() == R"(chat:message "last")"; }));
    // Three frames give events: the one without an argument is delivered with a null payload, the
    // 30-digit integer arrives rounded to a double, and the last is the one waited for.
    EXPECT_EQ(m_rec.events,
              (std::vector<std::string>{"chat:message null", R"(chat:message {"big":1.2345678901234568E29})",
                                        R"(chat:message "last")"}));
    EXPECT_EQ(m_rec.log, std::vector<std::string>{"connected"});
}

TEST_F(SocketIoClientTest, MalformedFrameCutsTheConnectionAndTheClientComesBack)
{
    // One client serves all rows, so the counts add up: the first row expects two "connected"
    // lines, the original one and the first return.
    auto client = connectedClient();
    // Each row keeps its own JSON quotes, so that putting brackets around it gives a valid array
    // with one text frame.
    const char *rows[] = {
        R"("")", // empty text frame
        R"("9")", // unknown Engine.IO type
        R"("4")", // message without a packet
        R"("49[\"x\"]")", // unknown Socket.IO type
        R"("42[\"chat:message\",")", // broken JSON
        R"("42{\"chat:message\":1}")", // event that is not an array
        R"("41{\"unexpected\":true}")", // disconnect with data
        R"("45[\"chat:message\"]")", // binary packet without attachment count
    };
    int round = 0;
    for (const char *frame : rows) {
        SCOPED_TRACE(frame);
        ++round;
        pushRaw(m_userId, QByteArray("[") + frame + "]");
        // Waiting for the new connection comes first; an event pushed while the client is away
        // could not show that the connection works again.
        ASSERT_TRUE(waitUntil([&] { return m_rec.count("connected") == round + 1; }));
        EXPECT_EQ(m_rec.count("disconnected: parse error"), round);
        // The round number is the payload, so an event left over from an earlier row cannot be
        // taken for this one.
        push(m_userId, "chat:message", QByteArray::number(round).constData());
        ASSERT_TRUE(waitUntil([&] { return int(m_rec.events.size()) == round; }));
        EXPECT_EQ(m_rec.events.back(), "chat:message " + std::to_string(round));
    }
}

TEST_F(SocketIoClientTest, NeverSendsAPacketAboveTheServersLimit)
{
    auto client = connectedClient();
    testing::internal::CaptureStderr();
    // Brackets, quotes, comma, event name and the leading "42" add 20 bytes to the million, which
    // gives the 1000020 in the log line below.
    client->sendEvent("chat:typing", vjson::Value(std::string(1'000'000, 'x'))); // the server allows 1e6 bytes
    // A small event sent afterwards shows that the connection survived. Since it is the only frame
    // the server has seen, the large one was not sent.
    client->sendEvent("chat:join", vjson::parse(R"({"conversationId":1})"));
    // Kept in a variable and asserted only after the capture has ended, so that a failure here
    // does not leave stderr redirected.
    const bool arrived = waitUntil([&] { return !frames().empty(); });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(frames(), std::vector<std::string>{R"(2["chat:join",{"conversationId":1}])"});
    EXPECT_NE(log.find("[socket] dropped an outgoing packet of 1000020 bytes"), std::string::npos) << log;
    EXPECT_EQ(m_rec.log, std::vector<std::string>{"connected"});
}

TEST_F(SocketIoClientTest, OfflineBufferIsBoundedAndTypingGoesFirst)
{
    const Credentials c = signIn(QStringLiteral("student"), QStringLiteral("student123"));
    ClientOptions o = fastOptions(server().origin());
    o.auth.emplace("token", vjson::fromQString(c.token));
    o.maxBufferedEvents = 3;
    // Not opened yet, so everything sent below goes into the buffer of three.
    Client client(o);
    LogCapture socketLog(lcSocket());
    const auto send = [&](const char *name, const char *payload, socketio::Retention retention) {
        client.sendEvent(name, vjson::parse(payload), retention);
    };
    using socketio::Retention;
    // After these three sends the buffer is full with join 1, typing and read, and nothing has
    // been dropped, hence no log line yet.
    send("chat:join", R"({"conversationId":1})", Retention::Normal);
    send("chat:typing", R"({"conversationId":1,"isTyping":true})", Retention::Expendable);
    send("chat:read", R"({"conversationId":1,"messageId":5})", Retention::Normal);
    EXPECT_TRUE(socketLog.lines().isEmpty());
    send("chat:typing", R"({"conversationId":1,"isTyping":false})", Retention::Expendable); // the older typing goes
    EXPECT_EQ(socketLog.lines(),
              QStringList{QStringLiteral(
                  "[socket] send buffer full (3 events while disconnected); dropped a chat:typing event")});
    // The buffer goes from join 1, read, typing to join 1, read, join 2. That is the second drop,
    // and it adds no log line.
    send("chat:join", R"({"conversationId":2})", Retention::Normal); // the newer typing goes
    send("chat:typing", R"({"conversationId":2,"isTyping":true})", Retention::Expendable); // not kept at all
    // Join 1 makes room, which leaves read, join 2 and join 3. With the typing event refused just
    // before, four events are lost in all.
    send("chat:join", R"({"conversationId":3})", Retention::Normal); // nothing expendable left: the oldest goes
    EXPECT_EQ(client.bufferedEventCount(), 3u);
    EXPECT_EQ(socketLog.lines().size(), 1); // one line per offline spell while it lasts

    client.open();
    ASSERT_TRUE(waitUntil([&] { return frames().size() >= 3; }));
    // The buffer is sent oldest first. The frames are listed without the Engine.IO type, so they
    // begin with 2 and not 42.
    EXPECT_EQ(frames(),
              (std::vector<std::string>{
                  R"(2["chat:read",{"conversationId":1,"messageId":5}])",
                  R"(2["chat:join",{"conversationId":2}])",
                  R"(2["chat:join",{"conversationId":3}])",
              }));
    // The summary comes with the new connection and counts every drop, including the one already
    // logged. value(1) gives an empty string when the line is missing, so the comparison fails
    // without reading out of range.
    EXPECT_EQ(socketLog.lines().value(1), QStringLiteral("[socket] 4 events were dropped while disconnected"));
    EXPECT_EQ(client.bufferedEventCount(), 0u);
}

TEST(SocketIoClientAttempts, FailedAttemptsAreReportedAndRetried)
{
    // A listener that accepts connections and never answers, and a port where nobody listens.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Holds the accepted sockets open. Closing them would end the attempt with a socket error and
    // not with the timeout this row is about.
    std::vector<std::unique_ptr<QTcpSocket>> accepted;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket *s = silent.nextPendingConnection())
            accepted.emplace_back(s);
    });
    // Listening without a port lets the system choose a free one; closing again leaves a port
    // number that nobody serves.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    const struct {
        const char *name;
        quint16 port;
        const char *errorPrefix;
    } rows[] = {
        {"silent server", silent.serverPort(), "error: timeout"},
        {"nobody listening", closedPort, "error: websocket error"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ClientOptions o = fastOptions(QStringLiteral("http://127.0.0.1:%1").arg(r.port));
        // The silent server completes the TCP connection but never the WebSocket handshake, so
        // only this timeout can end the attempt.
        o.connectTimeoutMs = 150;
        Client client(o);
        Recorder rec;
        rec.attach(client);
        client.open();
        // Two errors are needed: the first shows the report, the second that another attempt was
        // made.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rec.log.size() >= 2; }, 5000));
        // Only the start of the line is compared, since the rest may be text from the socket
        // layer.
        for (const std::string &line : rec.log)
            EXPECT_EQ(line.rfind(r.errorPrefix, 0), 0u) << line;
        EXPECT_TRUE(client.isActive());
        EXPECT_FALSE(client.isConnected());
        // Closed while the recorder is still alive: rec is declared after the client and so is
        // destroyed first.
        client.close();
    }
    // The retries of the first row reached the listener as new connections.
    EXPECT_GE(accepted.size(), 2u);
}
