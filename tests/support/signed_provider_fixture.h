#pragma once
// A fixture for the state objects' tests: a session against a fake server, signed in on demand as
// user 5 (language "ky"), with helpers to script answers and read back what was asked. Tests wait
// for loads they do not await with waitUntil (support/wait_until.h).
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "support/async.h"
#include "support/fake_server.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A session signed in as user 5 (language "ky") against a fake server.
class Signed : public ::testing::Test {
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
    }
    void signIn()
    {
        server.enqueue(FakeServer::json(200, R"({"success": true, "token": "tok", "user_kind": "student",
            "user": {"user_id": 5, "first_name": "Ada", "grade_level": 8, "language_code": "ky", "role": "student"}})"));
        ASSERT_TRUE(await(auth->login(QStringLiteral("ada"), QStringLiteral("pw"))));
        QCoreApplication::processEvents();
        server.clear();
    }
    void answer(int status, const QByteArray &body) { server.enqueue(FakeServer::json(status, body)); }
    // Answers every GET of `path` (without its query) with `body`, whatever order requests come in.
    void answerGet(const QByteArray &path, int status, const QByteArray &body)
    {
        server.on("GET", path, FakeServer::json(status, body));
    }
    QList<QByteArray> targets() const
    {
        QList<QByteArray> out;
        for (const RecordedRequest &r : server.requests())
            out.append(r.target);
        return out;
    }
    FakeServer server;
    QTemporaryDir dir;
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<AuthProvider> auth;
};
