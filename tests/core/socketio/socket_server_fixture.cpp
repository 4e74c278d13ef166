/*
 * Runs a dev server for a test suite, points AppConfig at its origin and reaches into it through
 * its admin routes. SetUp resets the server's socket records and clears the credentials in the
 * shared ApiService, so a test starts signed out. signIn() performs a real login and leaves the
 * result in ApiService for the channels to use. Queries go through adminList(), while push() and
 * pushRaw() make the server send events to a user.
 */
#include "socket_server_fixture.h"

#include "support/async.h"

#include "core/config/app_config.h"
#include "core/services/api_service.h"

#include <QTest>

DevServer *SocketServerTest::s_server = nullptr;

void SocketServerTest::SetUpTestSuite()
{
    s_server = new DevServer;
    ASSERT_TRUE(s_server->start()) << s_server->output().toStdString();
    AppConfig::setServerOriginForTesting(s_server->origin());
}

void SocketServerTest::TearDownTestSuite()
{
    delete s_server;
    s_server = nullptr;
}

void SocketServerTest::SetUp()
{
    ASSERT_NE(s_server, nullptr);
    ASSERT_EQ(s_server->admin(QStringLiteral("socket/reset")), 200);
    clearCredentials();
}

void SocketServerTest::TearDown()
{
    clearCredentials();
    // Let closed sockets finish before the next test counts the server's connections; one the
    // server still holds is dropped by the next test's reset.
    (void)waitUntil([] { return sockets().empty(); }, 2000);
}

Credentials SocketServerTest::signIn(const QString &username, const QString &password)
{
    vjson::Object body;
    body.emplace("username", vjson::fromQString(username));
    body.emplace("password", vjson::fromQString(password));
    body.emplace("device", "windows");
    // Drops an earlier user's cookie first, so the one read back below can only come from this
    // login.
    apiService().setCookie(std::nullopt);
    const vjson::Value answer = await(apiService().post(AppConfig::appLoginUrl(), vjson::Value(std::move(body))));
    const vjson::Object &o = answer.get_object();
    Credentials c;
    c.token = vjson::reqString(o, {"token"});
    c.userId = vjson::reqInt(vjson::reqObject(o, {"user"}), {"user_id"});
    apiService().setToken(c.token);
    c.cookie = apiService().cookie().value_or(QString());
    return c;
}

void SocketServerTest::clearCredentials()
{
    apiService().setToken(std::nullopt);
    apiService().setCookie(std::nullopt);
}

// Returns an empty list on failure, so a caller that waits for an empty list is also satisfied by
// an error. A wrong status or unparseable answer is recorded as a test failure; a missing or
// non-array key is not.
vjson::Array SocketServerTest::adminList(const QString &path, std::string_view key)
{
    int status = 0;
    const QByteArray answer = s_server->getJson(path, &status);
    EXPECT_EQ(status, 200) << path.toStdString();
    try {
        const vjson::Value v = vjson::parse(answer.toStdString());
        if (const vjson::Value *list = v.get_object().if_contains(key); list && list->is_array())
            return list->get_array();
    } catch (const std::exception &e) {
        ADD_FAILURE() << path.toStdString() << ": " << e.what();
    }
    return {};
}

std::vector<std::string> SocketServerTest::frames()
{
    std::vector<std::string> out;
    for (const vjson::Value &f : adminList(QStringLiteral("/__admin/socket/frames"), "frames"))
        out.emplace_back(f.as_string());
    return out;
}

void SocketServerTest::push(qint64 userId, const char *event, const char *payloadJson)
{
    // The event and payload go in with one two-argument arg() call, so a % sequence inside the
    // event name is not taken for a placeholder.
    const QByteArray body = QStringLiteral(R"({"userId": %1, "event": "%2", "payload": %3})")
                                .arg(userId)
                                .arg(QLatin1String(event), QLatin1String(payloadJson))
                                .toUtf8();
    ASSERT_EQ(s_server->admin(QStringLiteral("socket/emit"), body), 200);
}

void SocketServerTest::pushRaw(qint64 userId, const QByteArray &framesJson)
{
    const QByteArray body = QByteArrayLiteral("{\"userId\": ") + QByteArray::number(userId)
        + QByteArrayLiteral(", \"frames\": ") + framesJson + '}';
    ASSERT_EQ(s_server->admin(QStringLiteral("socket/raw"), body), 200);
}
