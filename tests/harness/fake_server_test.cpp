// The fake server's routed answers: by method and path whatever order the requests come in, before
// the plain queue, in order on one route with the last repeating.
#include "support/fake_server.h"
#include "support/wait_until.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class Client {
public:
    explicit Client(const FakeServer &server) : m_origin(server.origin()) {}
    // Sends without waiting; body() waits for the answer.
    QNetworkReply *send(const QByteArray &method, const QString &target)
    {
        QNetworkRequest request(QUrl(m_origin + target));
        QNetworkReply *reply = m_network.sendCustomRequest(request, method);
        m_replies.emplace_back(reply);
        return reply;
    }
    static QByteArray body(QNetworkReply *reply)
    {
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        return reply->readAll();
    }

private:
    QString m_origin;
    QNetworkAccessManager m_network;
    std::vector<std::unique_ptr<QNetworkReply>> m_replies;
};

TEST(FakeServerRoutes, AnswerByMethodAndPathBeforeTheQueue)
{
    FakeServer server;
    ASSERT_TRUE(server.listen());
    server.enqueue(FakeServer::json(200, "queue"));
    ScriptedResponse slow = FakeServer::json(200, "statistics");
    slow.delayMs = 50; // the first request sent is answered last
    server.on("GET", "/api/school/statistics", slow);
    server.on("GET", "/api/school/teachers", FakeServer::json(200, "teachers"));
    server.on("GET", "/api/courses?language=ky", FakeServer::json(200, "courses in ky"));

    Client client(server);
    const struct {
        const char *method;
        const char *target;
        const char *body;
    } rows[] = {
        {"GET", "/api/school/statistics", "statistics"},
        {"GET", "/api/school/teachers?page=2", "teachers"}, // a route without a query takes any
        {"POST", "/api/school/teachers", "queue"}, // another method
        {"GET", "/api/courses?language=ky", "courses in ky"},
        {"GET", "/api/courses?language=en", "queue"}, // a route with a query takes only its own
        {"GET", "/api/school", "queue"}, // a path is matched whole, not by its start
    };
    QList<QNetworkReply *> replies;
    for (const auto &r : rows)
        replies.append(client.send(r.method, QString::fromLatin1(r.target)));
    for (qsizetype i = 0; i < replies.size(); ++i)
        EXPECT_EQ(Client::body(replies[i]), rows[i].body) << rows[i].method << ' ' << rows[i].target;
    EXPECT_EQ(server.requestsTo("GET", "/api/school/teachers").size(), 1);
    EXPECT_EQ(server.requestsTo("POST", "/api/school/teachers").size(), 1);
    EXPECT_EQ(server.requests().size(), qsizetype(std::size(rows)));
}

TEST(FakeServerRoutes, OneRouteAnswersInOrderAndRepeatsItsLastUntilCleared)
{
    FakeServer server;
    ASSERT_TRUE(server.listen());
    server.on("GET", "/api/users/5/dashboard-summary", FakeServer::json(500, "first"));
    server.on("GET", "/api/users/5/dashboard-summary", FakeServer::json(200, "second"));
    server.enqueue(FakeServer::json(200, "queue"));

    Client client(server);
    QList<QByteArray> bodies;
    for (int i = 0; i < 3; ++i)
        bodies.append(Client::body(client.send("GET", QStringLiteral("/api/users/5/dashboard-summary"))));
    EXPECT_EQ(bodies, (QList<QByteArray>{"first", "second", "second"}));

    server.clear();
    server.enqueue(FakeServer::json(200, "after clear"));
    EXPECT_EQ(Client::body(client.send("GET", QStringLiteral("/api/users/5/dashboard-summary"))), "after clear");
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
