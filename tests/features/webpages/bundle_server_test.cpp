// The lesson library server on loopback: it answers the program's own engine only (the run's
// address prefix, the loopback Host), and whatever a client sends, it holds little memory and a
// bounded number of connections.
#include "core/widgets/content_web_view/bundle_server.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kLargeBytes = 1536 * 1024;

class BundleServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        write(u"npm/big@1.0.0/big.js"_s, largeFile());
        write(u"npm/small@1.0.0/small.css"_s, "p{}");
        server = std::make_unique<BundleServer>(root.path());
        ASSERT_TRUE(server->start());
        prefix = server->base().path().toLatin1();
        hostHeader = "127.0.0.1:" + QByteArray::number(server->base().port());
    }

    void write(const QString &relative, const QByteArray &bytes)
    {
        const QString path = QDir(root.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray largeFile()
    {
        QByteArray bytes(kLargeBytes, Qt::Uninitialized);
        for (qint64 i = 0; i < bytes.size(); ++i)
            bytes[i] = char('a' + (i * 7 + i / 4096) % 26);
        return bytes;
    }

    std::unique_ptr<QTcpSocket> connectClient()
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, quint16(server->base().port()));
        EXPECT_TRUE(waitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
        return socket;
    }

    QByteArray request(const QByteArray &target, const QByteArray &host = {}) const
    {
        return "GET " + target + " HTTP/1.1\r\nHost: " + (host.isEmpty() ? hostHeader : host) + "\r\n\r\n";
    }

    // One whole answer from the socket: its status and body.
    static std::optional<std::pair<int, QByteArray>> takeAnswer(QByteArray &stream)
    {
        const qsizetype end = stream.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        const QByteArray head = stream.left(end);
        qint64 length = 0;
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (stream.size() < end + 4 + length)
            return std::nullopt;
        const int status = head.mid(9, 3).toInt();
        QByteArray body = stream.mid(end + 4, length);
        stream.remove(0, end + 4 + length);
        return std::make_pair(status, body);
    }

    // Sends `requests` and reads the answers until `count` are in (or the connection ends).
    std::vector<std::pair<int, QByteArray>> exchange(QTcpSocket &socket, const QByteArray &requests, int count)
    {
        socket.write(requests);
        std::vector<std::pair<int, QByteArray>> answers;
        QByteArray stream;
        waitUntil([&] {
            stream += socket.readAll();
            while (auto answer = takeAnswer(stream))
                answers.push_back(*answer);
            return int(answers.size()) >= count || socket.state() != QAbstractSocket::ConnectedState;
        });
        return answers;
    }

    QTemporaryDir root;
    std::unique_ptr<BundleServer> server;
    QByteArray prefix; // "/<random>/"
    QByteArray hostHeader;
};

} // namespace

TEST_F(BundleServerTest, AnswersOnlyTheRunsOwnAddress)
{
    // The prefix is long and random, and another server (another run) draws another one.
    EXPECT_GE(prefix.size(), 34) << prefix.constData();
    BundleServer other(root.path());
    ASSERT_TRUE(other.start());
    EXPECT_NE(other.base().path(), server->base().path());

    const QByteArray wrongPrefix = "/" + QByteArray(prefix.size() - 2, '0') + "/";
    const struct {
        const char *what;
        QByteArray target;
        QByteArray host;
        int status;
    } rows[] = {
        {"the file under the run's prefix", prefix + "npm/small@1.0.0/small.css", {}, 200},
        {"with a query", prefix + "npm/small@1.0.0/small.css?x=1", {}, 200},
        {"no prefix", "/npm/small@1.0.0/small.css", {}, 404},
        {"a guessed prefix", wrongPrefix + "npm/small@1.0.0/small.css", {}, 404},
        {"the prefix's start only", prefix.left(10) + "/npm/small@1.0.0/small.css", {}, 404},
        {"the root", "/", {}, 404},
        {"outside the root", prefix + "../" + QFileInfo(root.path()).fileName().toLatin1(), {}, 404},
        {"another host name for the loopback (a rebound name)", prefix + "npm/small@1.0.0/small.css",
         "evil.example:" + QByteArray::number(server->base().port()), 403},
        {"localhost is not the address the engine was given", prefix + "npm/small@1.0.0/small.css",
         "localhost:" + QByteArray::number(server->base().port()), 403},
    };
    for (const auto &row : rows) {
        auto socket = connectClient();
        const auto answers = exchange(*socket, request(row.target, row.host), 1);
        ASSERT_EQ(answers.size(), 1u) << row.what;
        EXPECT_EQ(answers[0].first, row.status) << row.what;
        if (row.status == 200)
            EXPECT_EQ(answers[0].second, "p{}") << row.what;
        else
            EXPECT_TRUE(answers[0].second.isEmpty()) << row.what;
    }

    // A request without a Host at all is not the engine either.
    auto socket = connectClient();
    const auto answers = exchange(*socket, "GET " + prefix + "npm/small@1.0.0/small.css HTTP/1.1\r\n\r\n", 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, 403);
}

// Pipelined requests for a large library, or a flood of small ones, from a client that does not
// read: the server holds a request head and a send buffer per connection, not every answer.
TEST_F(BundleServerTest, PipelinedRequestsKeepTheServersMemoryBounded)
{
    const struct {
        const char *what;
        QByteArray target;
        int count;
        qint64 bodyBytes;
    } rows[] = {
        {"a large library, again and again", prefix + "npm/big@1.0.0/big.js", 24, kLargeBytes},
        {"a flood of small requests", prefix + "npm/small@1.0.0/small.css", 30000, 3},
    };
    // What the server may hold for one connection: a request head, its socket's read buffer and
    // its send buffer topped up by one chunk (64 KiB) past the bound, with room for one answer's head.
    const qint64 bound = BundleServer::kSendBufferBytes + 64 * 1024 + 2 * BundleServer::kMaxHead + 4096;
    for (const auto &row : rows) {
        server = std::make_unique<BundleServer>(root.path());
        ASSERT_TRUE(server->start());
        prefix = server->base().path().toLatin1();
        hostHeader = "127.0.0.1:" + QByteArray::number(server->base().port());
        const QByteArray target = prefix + row.target.mid(row.target.indexOf("npm/"));

        auto socket = connectClient();
        // The client reads nothing for now: the system's buffers fill and the server has to wait.
        socket->setReadBufferSize(4096);
        QByteArray requests;
        for (int i = 0; i < row.count; ++i)
            requests += request(target);
        socket->write(requests);
        ASSERT_TRUE(waitUntil([&] { return server->heldBytes() >= BundleServer::kSendBufferBytes; }, 30000))
            << row.what << ": the server never filled its send buffer (held " << server->heldBytes() << ")";
        EXPECT_LT(server->peakHeldBytes(), bound) << row.what;

        // Reading on, every answer arrives, whole and in order, and the bound held throughout.
        socket->setReadBufferSize(0);
        int answered = 0;
        bool intact = true;
        QByteArray stream;
        const QByteArray large = largeFile();
        ASSERT_TRUE(waitUntil(
            [&] {
                stream += socket->readAll();
                while (auto answer = takeAnswer(stream)) {
                    ++answered;
                    intact = intact && answer->first == 200 && answer->second.size() == row.bodyBytes
                        && (row.bodyBytes != kLargeBytes || answer->second == large);
                }
                return answered == row.count;
            },
            60000))
            << row.what << ": " << answered << " of " << row.count;
        EXPECT_TRUE(intact) << row.what;
        EXPECT_LT(server->peakHeldBytes(), bound) << row.what;
    }
}

TEST_F(BundleServerTest, ConnectionsPastTheCapAreClosedAndIdleOnesGo)
{
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < BundleServer::kMaxConnections + 3; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, quint16(server->base().port()));
        clients.push_back(std::move(socket));
    }
    // The ones past the cap are closed by the server; the others stay.
    auto closed = [&] {
        int n = 0;
        for (const auto &c : clients)
            n += c->state() == QAbstractSocket::UnconnectedState;
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return closed() == 3 && server->connectionCount() == BundleServer::kMaxConnections; }))
        << closed() << " closed, the server has " << server->connectionCount();
    // Those it kept are served.
    const auto answers = exchange(*clients.front(), request(prefix + "npm/small@1.0.0/small.css"), 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, 200);

    // Once they go, there is room again.
    clients.clear();
    ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 0; }));
    auto again = connectClient();
    EXPECT_EQ(exchange(*again, request(prefix + "npm/small@1.0.0/small.css"), 1).size(), 1u);

    // A connection that asks for nothing does not hold its place for ever.
    server->setIdleTimeoutMs(200);
    auto idle = connectClient();
    EXPECT_TRUE(waitUntil([&] { return idle->state() == QAbstractSocket::UnconnectedState; }));
}
