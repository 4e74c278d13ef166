#pragma once
// The shared state objects of a screen test: storage in a temporary folder, the session, the
// settings, all placed in a registry that screens reach, and a fake server for the API client.
// signIn() signs a user in through a scripted login answer.
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/secret_store.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/provider_registry.h"
#include "support/async.h"
#include "support/fake_server.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

class SignedInSession {
public:
    explicit SignedInSession(bool withFakeServer = true)
    {
        storage = std::make_unique<StorageService>(std::make_unique<MemorySecretStore>(),
                                                   dir.filePath(QStringLiteral("prefs.json")));
        await(storage->init());
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        auth = std::make_unique<AuthProvider>(*storage);
        settings = std::make_unique<SettingsProvider>(QStringLiteral("en"), *storage);
        registry = std::make_unique<ProviderRegistry>();
        registry->place(auth.get());
        registry->place(settings.get());
        ProviderRegistry::setGlobal(registry.get());
        if (withFakeServer) {
            server = std::make_unique<FakeServer>();
            server->listen();
            AppConfig::setServerOriginForTesting(server->origin());
        }
        QCoreApplication::processEvents(); // the settings' first load
    }
    ~SignedInSession()
    {
        ProviderRegistry::setGlobal(nullptr);
        registry.reset();
    }

    // Signs in as the given user record (JSON object text) with the given account kind.
    bool signIn(const QByteArray &userJson, const QByteArray &kind = "student")
    {
        server->clear();
        server->enqueue(FakeServer::json(
            200, "{\"success\":true,\"token\":\"t\",\"user_kind\":\"" + kind + "\",\"user\":" + userJson + "}"));
        const bool ok = await(auth->login(QStringLiteral("user"), QStringLiteral("secret")));
        server->clear();
        return ok;
    }
    // Answers every following request with `body` (status 200 unless given).
    void answer(const QByteArray &body, int status = 200) { server->enqueue(FakeServer::json(status, body)); }

    QTemporaryDir dir;
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<SettingsProvider> settings;
    std::unique_ptr<ProviderRegistry> registry;
    std::unique_ptr<FakeServer> server;
};

inline const QByteArray kStudentJson
    = R"({"user_id":1,"username":"aigerim","email":"a@example.com","first_name":"Aigerim","last_name":"Sadykova",)"
      R"("grade_level":8,"language_code":"en","role":"student","created_at":"2024-03-05T23:30:00-05:00"})";
