#include "app/velmora_app.h"

#include "app/app_pages.h"
#include "app/root_window.h"
#include "app/router_view.h"
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/logging/log_file.h"
#include "core/platform/app_identity.h"
#include "core/platform/command_line.h"
#include "core/platform/single_instance.h"
#include "core/router/app_router.h"
#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/system_theme_watcher.h"
#include "core/widgets/adaptive_scaffold.h"
#include "core/widgets/freedesktop_notifier.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>
#include <QTimer>

#ifdef VELMORA_HAVE_QTDBUS
#include <QDBusConnection>
#endif

#include <cstdio>
#include <functional>
#include <utility>

namespace {

// Runs `work` right after the program's first painted frame: what that frame does not need waits
// for it (and a window that shows sooner is the whole point).
class AfterFirstFrame : public QObject {
public:
    explicit AfterFirstFrame(std::function<void()> work) : m_work(std::move(work))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && m_work) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [work = std::exchange(m_work, nullptr)] { work(); });
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

VelmoraApp::VelmoraApp() : m_registry(std::make_unique<ProviderRegistry>()) {}

VelmoraApp::~VelmoraApp()
{
    // Windows and pages go first: they watch the state objects below.
    m_window.reset();
    if (ProviderRegistry::global() == m_registry.get())
        ProviderRegistry::setGlobal(nullptr);
    m_router.reset();
    m_settings.reset();
    m_auth.reset();
}

void VelmoraApp::prepare(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    // The desktop matches windows, notifications and the dock entry to the installed desktop file.
    QGuiApplication::setDesktopFileName(app_identity::desktopId());
    apiService(); // the one client exists before anything can ask for it
    AppTheme::install(app); // with the faces of the first frame; the rest follow it
}

// Turns the settings into the running theme, language and reading direction. Widgets follow the
// theme through ThemeNotifier and the language through SettingsProvider's notification.
void VelmoraApp::applySettings()
{
    AppLocalizations::setCurrentLanguage(m_settings->languageCode());
    AppTheme::setLanguage(AppLocalizations::current().languageCode()); // the script's own faces
    QGuiApplication::setLayoutDirection(AppLocalizations::current().layoutDirection());
    const bool dark = m_settings->isDark(m_systemTheme->isDark());
    if (dark != AppTheme::isDark() && m_window && m_window->isVisible())
        m_window->crossFade(std::chrono::milliseconds(200)); // the old look fades into the new one
    AppTheme::setDark(dark);
}

QCoro::Task<void> VelmoraApp::start(std::unique_ptr<StorageService> storage)
{
    // Open local storage; the first thing read is the interface language.
    m_storage = std::move(storage);
    co_await m_storage->init();
    const QString savedLanguage = m_storage->getLanguage().value_or(QStringLiteral("en"));
    // A server address saved by older versions is never honoured.
    m_storage->clearBaseUrl();

    // Files a crashed run made for its user are nobody's now.
    SessionScope::removeLeftoverCacheDirs();
    m_auth = std::make_unique<AuthProvider>(*m_storage);
    QPointer<AuthProvider> session(m_auth.get());
    m_router = AppRouter::create(app_pages::routeTable(), *m_auth,
                                 [session] { return session ? session->sessionView() : SessionView{}; });

    m_settings = std::make_unique<SettingsProvider>(savedLanguage, *m_storage);
    // The splash looks the same in both themes, so the portal can answer after the first frame.
    m_systemTheme = std::make_unique<SystemThemeWatcher>(nullptr, 200);
    m_registry->place(m_settings.get());
    m_registry->place(m_auth.get());
    m_registry->place(m_router.get());
    ProviderRegistry::setGlobal(m_registry.get());

    // The first frame already speaks the saved language.
    applySettings();
    QObject::connect(m_settings.get(), &Notifier::changed, m_settings.get(), [this] { applySettings(); });
    QObject::connect(m_systemTheme.get(), &SystemThemeWatcher::changed, m_settings.get(), [this] { applySettings(); });

    m_window = std::make_unique<RootWindow>();
    auto buildShell = [session](const QString &name) {
        AdaptiveScaffold *shell = app_pages::buildShell(name);
        QObject::connect(shell, &AdaptiveScaffold::signOutRequested, shell, [session] {
            if (session)
                startDetached(session->logout(), session, QStringLiteral("Sign-out"));
        });
        return shell;
    };
    m_window->setPage(new RouterView(*m_router, app_pages::build, buildShell));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // The remaining font faces, once the first frame is up (the splash draws none of them).
    QTimer::singleShot(150, m_window.get(), [] { AppFonts::load(); });
}

QIcon VelmoraApp::appIcon()
{
    QIcon icon;
    const QDir dir(QStringLiteral(":/icons/app"));
    for (const QString &file : dir.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(dir.filePath(file));
    return icon;
}

int VelmoraApp::exec(int &argc, char **argv)
{
    vlog::installPlainHandler();
    // --help, --version and mistakes are answered before anything needs a display.
    if (const std::optional<int> answered = command_line::handle(argc, argv))
        return *answered;
    QApplication app(argc, argv);
#ifdef VELMORA_HAVE_QTDBUS
    // The first accessible name a widget gets starts the accessibility bridge, which connects to the
    // desktop's session bus and waits for it (where there is no bus, for its autolaunch to fail):
    // the window's caption buttons have one, before the first frame. The connection is made here
    // instead, alongside the rest of start-up; the bridge then finds it made (or under way).
    const std::unique_ptr<QThread> bus(QThread::create([] { (void)QDBusConnection::sessionBus(); }));
    bus->start();
    const auto joined = qScopeGuard([&bus] { bus->wait(); });
#endif
    // A second launch hands over to the running client, which raises its window.
    SingleInstance instance(SingleInstance::defaultName());
    if (instance.claim() == SingleInstance::Role::HandedOver)
        return 0;
    return run(app, &instance);
}

int VelmoraApp::run(QApplication &app, SingleInstance *instance)
{
    prepare(app);
    vlog::installFileLog({vlog::defaultLogDir()});
    qCInfo(lcApp).noquote() << "Velmora" << app_identity::versionLine() << "starting";
    VelmoraApp root;
    if (instance)
        QObject::connect(instance, &SingleInstance::activationRequested, &app, [&root] {
            if (RootWindow *w = root.window()) {
                if (w->isMinimized())
                    w->showNormal();
                w->show();
                w->raise();
                w->activateWindow();
            }
        });
    // Not needed for the first frame, and together a good part of the time to it: the window icon
    // (every size the build rendered, read and decoded for the window manager) and the desktop's
    // notification service (a D-Bus session connection, slow to fail where there is no bus). Chat
    // notices go through that service where there is one; none can come before a user signed in.
    std::unique_ptr<DesktopNotifier> notifier;
    const AfterFirstFrame deferred([&notifier] {
        QGuiApplication::setWindowIcon(appIcon());
        notifier = makePlatformNotifier();
        DesktopNotifier::setInstance(notifier.get());
    });
    auto startOrQuit = [](VelmoraApp *root) -> QCoro::Task<void> {
        // A failure in opening the preferences or building the window stops start-up with a clear line.
        try {
            co_await root->start(std::make_unique<StorageService>(std::make_unique<KeychainSecretStore>()));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "Start-up failed: %s\n", e.what());
            QCoreApplication::exit(1);
        }
    };
    QCoro::connect(startOrQuit(&root), &app, [] {});
    const int status = app.exec();
    DesktopNotifier::setInstance(nullptr);
    return status;
}
