#pragma once
// The whole program against the dev server, for the end-to-end checks and screenshots of the home,
// the courses and the catalogue: a fresh start with its own preferences, signed in as a seeded
// account.
#include "app/root_window.h"
#include "app/velmora_app.h"
#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/splash/screens/splash_screen.h"
#include "support/async.h"
#include "support/dev_server.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Runs the event loop for `ms`: a hold for pictures, so that animations play out before a
// screenshot. Never a wait for a load or an answer: those wait for their event with waitUntil.
inline void pump(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(5);
    }
}

class HomeApp {
public:
    HomeApp(const QString &origin, const QString &language, const QString &theme, QSize size)
    {
        AppConfig::setServerOriginForTesting(origin);
        SplashScreen::setDelays(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        const QString prefs = dir.filePath(QStringLiteral("preferences.json"));
        {
            StorageService seed(std::make_unique<MemorySecretStore>(), prefs);
            await(seed.init());
            seed.setLanguage(language);
            seed.setThemeMode(theme);
        }
        app = std::make_unique<VelmoraApp>();
        await(app->start(std::make_unique<StorageService>(std::make_unique<MemorySecretStore>(), prefs)));
        app->window()->resize(size);
        waitUntil([&] { return app->router()->location() == QLatin1String("/login"); });
    }

    bool signIn(const QString &user, const QString &password)
    {
        if (!await(app->auth()->login(user, password)))
            return false;
        // The server answers in the user's own language: make it the interface language.
        const QString language = app->settings() ? AppLocalizations::current().languageCode() : QString();
        if (!language.isEmpty() && app->auth()->user() && app->auth()->user()->languageCode != language) {
            await(app->auth()->updateLanguage(language));
            // The home may already have loaded in the old language on its way in.
            if (auto *home = provider<DashboardProvider>())
                await(home->refresh());
        }
        app->router()->go(app->auth()->roleHome());
        return true;
    }

    template<typename W>
    W *find() const
    {
        return app->window()->findChild<W *>();
    }

    QTemporaryDir dir;
    std::unique_ptr<VelmoraApp> app;
};
