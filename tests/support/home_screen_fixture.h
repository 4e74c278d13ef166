#pragma once
// A fixture for the home's and the catalogue's screens: a signed-in session against a fake server,
// placed in a registry the screens reach, with a helper to script (possibly slow) answers.
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"
#include "support/async.h"
#include "support/fake_server.h"
#include "support/home_app.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A JSON list of `count` topics, ids from `firstId`, each 40 % complete.
inline QByteArray topicsJson(int count, int firstId)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + QByteArray(R"({"node_id": )") + QByteArray::number(firstId + i)
            + R"(, "title": "Topic )" + QByteArray::number(i) + R"(", "completion_percentage": 40})";
    return out + "]";
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        storage = std::make_unique<StorageService>(std::make_unique<MemorySecretStore>(),
                                                   dir.filePath(QStringLiteral("p.json")));
        await(storage->init());
        auth = std::make_unique<AuthProvider>(*storage);
        registry = std::make_unique<ProviderRegistry>();
        registry->place(auth.get());
        ProviderRegistry::setGlobal(registry.get());
        server.enqueue(FakeServer::json(200, R"({"success": true, "token": "tok", "user_kind": "student",
            "user": {"user_id": 5, "first_name": "Ada", "last_name": "Lovelace", "grade_level": 8, "role": "student"}})"));
        ASSERT_TRUE(await(auth->login(QStringLiteral("ada"), QStringLiteral("pw"))));
        server.clear();
    }
    void TearDown() override
    {
        ProviderRegistry::setGlobal(nullptr);
        registry.reset();
    }
    void answer(int status, const QByteArray &body, int delayMs = 0)
    {
        ScriptedResponse r = FakeServer::json(status, body);
        r.delayMs = delayMs;
        server.enqueue(r);
    }
    // Answers every GET of `path` (without its query), whatever order requests come in.
    void answerGet(const QByteArray &path, int status, const QByteArray &body, int delayMs = 0)
    {
        ScriptedResponse r = FakeServer::json(status, body);
        r.delayMs = delayMs;
        server.on("GET", path, r);
    }

    FakeServer server;
    QTemporaryDir dir;
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ProviderRegistry> registry;
};
