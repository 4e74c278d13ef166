// A session the server stops accepting: after a restart that drops every session the user is signed
// out at once with a message, instead of every request failing until the program restarts; and the
// live channel, refused at its handshake, either opens again with renewed credentials or ends with
// the session.
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/chat_socket_service.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"
#include "support/async.h"
#include "support/dev_server_suite.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SessionRefusedAgainstDevServer : public DevServerSuite {
protected:
    void SetUp() override
    {
        DevServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        server->admin(QStringLiteral("socket/reset"));
        storage = std::make_unique<StorageService>(std::make_unique<MemorySecretStore>(),
                                                   dir.filePath(QStringLiteral("prefs.json")));
        await(storage->init());
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        auth = std::make_unique<AuthProvider>(*storage);
        ASSERT_TRUE(await(auth->login(QStringLiteral("student"), QStringLiteral("student123"))));
        channel.setReauthDelayForTesting(50);
    }
    void TearDown() override
    {
        channel.disconnect();
        auth.reset();
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        server->admin(QStringLiteral("reset"));
        server->admin(QStringLiteral("socket/reset"));
    }

    // Signed out for good: nothing of the user is kept, and the sign-in screen has a message to show.
    void expectSignedOutCleanly(const QPointer<SessionScope> &scope)
    {
        ASSERT_TRUE(waitUntil([&] { return !auth->isSignedIn(); })) << "still signed in";
        EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
        EXPECT_FALSE(auth->user().has_value());
        EXPECT_EQ(auth->error().value_or(QString()), QStringLiteral("Your session has ended. Please sign in again."));
        EXPECT_TRUE(!scope || scope->hasEnded());
        EXPECT_EQ(auth->session(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return !apiService().token() && !apiService().cookie(); }));
        EXPECT_FALSE(await(storage->getAuthToken()).has_value());
        EXPECT_FALSE(await(storage->getSessionCookie()).has_value());
        EXPECT_FALSE(storage->getUserData().has_value());
    }

    QTemporaryDir dir;
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<AuthProvider> auth;
    ChatSocketService channel;
};

TEST_F(SessionRefusedAgainstDevServer, ARequestRefusedWithTheTokenTooSignsOutWithAMessage)
{
    const QPointer<SessionScope> scope = auth->session();
    ASSERT_TRUE(scope);
    ASSERT_EQ(server->admin(QStringLiteral("drop-sessions")), 200);
    try {
        await(apiService().get(AppConfig::coursesUrl()));
        ADD_FAILURE() << "the request succeeded";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.toString(), QStringLiteral("Not authenticated"));
    }
    expectSignedOutCleanly(scope);

    // Signing in again works, and the message goes with the new attempt.
    EXPECT_TRUE(await(auth->login(QStringLiteral("student"), QStringLiteral("student123"))));
    EXPECT_FALSE(auth->error().has_value());
    EXPECT_TRUE(auth->isSignedIn());
}

TEST_F(SessionRefusedAgainstDevServer, ARefusedHandshakeOpensAgainWithRenewedCredentials)
{
    // The server refuses the first handshake although the session is good (a cookie it lost).
    ASSERT_EQ(server->admin(QStringLiteral("socket/refuse"), R"({"count": 1})"), 200);
    channel.connect();
    EXPECT_TRUE(waitUntil([&] { return channel.isConnected(); })) << "the refused channel never opened again";
    EXPECT_TRUE(auth->isSignedIn());
}

TEST_F(SessionRefusedAgainstDevServer, AHandshakeRefusedAfterARestartEndsTheSession)
{
    channel.connect();
    ASSERT_TRUE(waitUntil([&] { return channel.isConnected(); }));
    const QPointer<SessionScope> scope = auth->session();
    // The server restarts and has forgotten every session: the channel reconnects by itself and
    // its handshake is refused.
    ASSERT_EQ(server->admin(QStringLiteral("drop-sessions")), 200);
    ASSERT_EQ(server->admin(QStringLiteral("socket/restart"), R"({"downMs": 0})"), 200);
    expectSignedOutCleanly(scope);
}

} // namespace
