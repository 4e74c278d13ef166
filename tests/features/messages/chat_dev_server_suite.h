#pragma once
// Chat against the dev server: one server for the suite, its chat reset before each test with the
// scripted classmate quiet, the student signed in with a token and a fresh ChatProvider whose
// socket is not yet connected (connectChannel()).
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/chat_socket_service.h"
#include "features/messages/providers/chat_provider.h"
#include "support/async.h"
#include "support/dev_server_suite.h"

#include <QTest>

#include <memory>

class ChatDevServerSuite : public DevServerSuite {
protected:
    static void TearDownTestSuite()
    {
        chatSocketService().disconnect();
        DevServerSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        DevServerSuite::SetUp();
        server->admin(QStringLiteral("socket/reset"));
        server->admin(QStringLiteral("chat/reset"));
        // The scripted classmate stays quiet unless a test wants him.
        server->admin(QStringLiteral("chat/bot"), R"({"enabled":false})");
        signIn("student", "student123");
        chatSocketService().disconnect();
        provider = std::make_unique<ChatProvider>();
    }
    void TearDown() override
    {
        provider.reset();
        chatSocketService().disconnect();
    }

    static void signIn(const char *user, const char *password)
    {
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        vjson::Object body;
        body["username"] = user;
        body["password"] = password;
        const vjson::Value answer = await(apiService().post(AppConfig::appLoginUrl(), vjson::Value(body)));
        apiService().setToken(vjson::toQString(answer.at("token").as_string()));
    }

    void connectChannel()
    {
        provider->ensureSocket();
        ASSERT_TRUE(QTest::qWaitFor([] { return chatSocketService().isConnected(); }, 10000));
    }

    std::unique_ptr<ChatProvider> provider;
};
