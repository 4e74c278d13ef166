#pragma once
// Start-up and the application root: local storage, the session, the router, the settings turned
// into theme, language and reading direction, and the one window.
#include <QCoroTask>
#include <QIcon>

#include <memory>

class AuthProvider;
class ProviderRegistry;
class QApplication;
class RootWindow;
class SingleInstance;
class Router;
class SettingsProvider;
class StorageService;
class SystemThemeWatcher;

class VelmoraApp {
public:
    VelmoraApp();
    ~VelmoraApp();

    // The steps of start-up, strictly in order; the storage is the program's own or a test's.
    QCoro::Task<void> start(std::unique_ptr<StorageService> storage);

    StorageService *storage() const { return m_storage.get(); }
    AuthProvider *auth() const { return m_auth.get(); }
    SettingsProvider *settings() const { return m_settings.get(); }
    Router *router() const { return m_router.get(); }
    RootWindow *window() const { return m_window.get(); }

    // The whole program, as main() runs it: the command line, the application object, the
    // single-instance check, then run(). The start-up benchmark runs this too, so that it measures
    // what users start.
    static int exec(int &argc, char **argv);

    // Application-wide set-up before any window: names, fonts, theme.
    static void prepare(QApplication &app);
    // The program: prepare, start with the system's secret store, run the event loop. `instance`,
    // when given, is the claimed single-instance socket: a later launch raises the window.
    static int run(QApplication &app, SingleInstance *instance = nullptr);
    // The application icon at every size the build rendered (empty when the resources are absent).
    static QIcon appIcon();

private:
    void applySettings();

    std::unique_ptr<StorageService> m_storage;
    std::unique_ptr<ProviderRegistry> m_registry;
    std::unique_ptr<AuthProvider> m_auth;
    std::unique_ptr<SettingsProvider> m_settings;
    std::unique_ptr<SystemThemeWatcher> m_systemTheme;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<RootWindow> m_window;
};
