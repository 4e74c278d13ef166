// The router built on a real session state: signing in and out moves it by itself.
#include "app/app_pages.h"
#include "core/config/app_config.h"
#include "core/router/app_router.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"

#include <QCoroTask>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "settled.h"

#include <gtest/gtest.h>

namespace {

// Answers every HTTP request on a loopback port with the same JSON body.
class CannedJsonServer : public QObject {
public:
    explicit CannedJsonServer(QByteArray body) : m_body(std::move(body))
    {
        // Port 0 lets the system pick a free port, so test processes running side by side do not
        // collide. The number is known only after this call, which is why origin() reads it back
        // from the server.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answerWhenComplete(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    void answerWhenComplete(QTcpSocket *socket)
    {
        // A request can arrive in several pieces, so the bytes are gathered per socket until the
        // whole of it is there.
        QByteArray &received = m_received[socket];
        received += socket->readAll();
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Stays 0 for a request without the header, such as a plain GET, which is then complete at
        // its blank line.
        qsizetype bodyLength = 0;
        for (const QByteArray &line : received.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                bodyLength = line.mid(15).trimmed().toLongLong();
        }
        // The 4 is the length of the blank-line marker itself: with headerEnd at 120 and a body of
        // 30, the answer waits for 154 bytes.
        if (received.size() < headerEnd + 4 + bodyLength)
            return;
        // This ends the life of the buffer that the reference above names, so it must not be read
        // from here on.
        m_received.remove(socket);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        // Closes only after the pending bytes are written, so the reply is not cut short.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_body;
    QHash<QTcpSocket *, QByteArray> m_received;
};

} // namespace

TEST(AppRouter, FollowsTheSessionFromSignInToSignOut)
{
    CannedJsonServer server(
        R"({"success": true, "user": {"id": 5, "username": "t", "first_name": "Tess", "role": "teacher"},
                                "user_kind": "educational", "token": "tok"})");
    const QString shippedOrigin = AppConfig::serverOrigin();
    // The origin is shared by the whole process, so it is set before the sign-in request goes out
    // and the earlier value is put back at the end.
    AppConfig::setServerOriginForTesting(server.origin());

    QTemporaryDir dir;
    StorageService storage(std::make_unique<MemorySecretStore>(), dir.filePath(QStringLiteral("prefs.json")));
    QCoro::waitFor(storage.init());
    AuthProvider auth(storage);
    // The session callback holds auth by reference. Being declared last, the router is destroyed
    // first, while auth and storage still exist.
    const std::unique_ptr<Router> router
        = AppRouter::create(app_pages::routeTable(), auth, [&auth] { return auth.sessionView(); });

    EXPECT_EQ(router->matchedLocation(), QStringLiteral("/splash"));
    router->go(u"/dashboard");
    EXPECT_EQ(router->matchedLocation(), QStringLiteral("/login"));

    // The sign-in page needs no navigation of its own: the session's notification moves it home.
    ASSERT_TRUE(QCoro::waitFor(auth.login(QStringLiteral("t"), QStringLiteral("secret"))));
    EXPECT_EQ(router->matchedLocation(), QStringLiteral("/teacher"));
    EXPECT_EQ(router->current().shell, ShellName::teacher);

    router->go(u"/teacher/reports");
    // The task stays pending while the pushed page is open. Signing out must close that page and
    // finish the task with an empty value, or its caller would wait forever.
    QCoro::Task<QVariant> conversation = router->push(QStringLiteral("/messages/12"));
    EXPECT_EQ(router->current().name, RouteName::conversation);

    QCoro::waitFor(auth.logout());
    EXPECT_EQ(router->matchedLocation(), QStringLiteral("/login"));
    EXPECT_FALSE(router->canPop());
    EXPECT_EQ(settled(conversation), QVariant());

    AppConfig::setServerOriginForTesting(shippedOrigin);
}
