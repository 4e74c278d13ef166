#pragma once
// One dev server for the whole test program, reset before every test, with the sign-in and the
// inspection hooks that the live-channel tests share.
#include "support/dev_server.h"
#include "support/wait_until.h"

#include "core/json/json.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Credentials {
    QString token;
    QString cookie; // "corvane_session=..."
    qint64 userId = 0;
};

class SocketServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static DevServer &server() { return *s_server; }

    // Signs in through ApiService, which then holds the token and the cookie.
    static Credentials signIn(const QString &username, const QString &password);
    static void clearCredentials();

    static vjson::Array adminList(const QString &path, std::string_view key);
    static vjson::Array handshakes() { return adminList(QStringLiteral("/__admin/socket/handshakes"), "handshakes"); }
    static vjson::Array sockets() { return adminList(QStringLiteral("/__admin/socket/sockets"), "sockets"); }
    // The event packets the server received, as text ("2[...]").
    static std::vector<std::string> frames();
    static void push(qint64 userId, const char *event, const char *payloadJson);
    static void pushRaw(qint64 userId, const QByteArray &framesJson);

private:
    static DevServer *s_server;
};
