#include "app/velmora_app.h"

#include "app/root_window.h"

#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/state/provider_registry.h"
#include "features/auth/providers/auth_provider.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QCoroTask>

#include <cstdio>
#include <memory>

namespace {

// Starts each step only after the one before it has finished.
QCoro::Task<void> startUp(StorageService &storage, ProviderRegistry &registry, std::unique_ptr<RootWindow> &window)
{
    co_await storage.init();
    const std::optional<QString> savedLanguage = storage.getLanguage();
    Q_UNUSED(savedLanguage);
    storage.clearBaseUrl();

    auto *auth = new AuthProvider(storage, qApp);
    registry.place(auth);

    window = std::make_unique<RootWindow>();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    window->activateWindow();
}

// A failure in window set-up or in opening the preferences stops start-up with a clear line.
QCoro::Task<void> startUpOrQuit(StorageService &storage, ProviderRegistry &registry, std::unique_ptr<RootWindow> &window)
{
    try {
        co_await startUp(storage, registry, window);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Start-up failed: %s\n", e.what());
        QCoreApplication::exit(1);
    }
}

} // namespace

int VelmoraApp::run(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    apiService(); // created before anything can ask for it

    StorageService storage(std::make_unique<KeychainSecretStore>());
    ProviderRegistry registry;
    ProviderRegistry::setGlobal(&registry);
    std::unique_ptr<RootWindow> window;

    QCoro::connect(startUpOrQuit(storage, registry, window), &app, [] {});
    return app.exec();
}
