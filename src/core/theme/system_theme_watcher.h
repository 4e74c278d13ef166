#pragma once
// Follows the operating system's light or dark preference while the program runs, for the "system"
// theme mode. Sources, best first: on Linux the desktop portal's color-scheme setting (read once,
// then followed through its change signal); on Windows the AppsUseLightTheme registry value (read
// every two seconds, the registry has no change signal Qt can wait on); and wherever neither states a
// preference, the lightness of the application palette's window colour.
#include <QObject>

#include <optional>

class QTimer;

class SystemThemeWatcher : public QObject {
    Q_OBJECT
public:
    // Connecting to the session bus costs about as much as the rest of start-up, so the program
    // asks the portal a moment after its first frame (`portalDelayMs`); until then, and wherever
    // the portal says nothing, the palette decides.
    explicit SystemThemeWatcher(QObject *parent = nullptr, int portalDelayMs = -1);
    ~SystemThemeWatcher() override;

    bool isDark() const { return m_isDark; }

    // The portal's color-scheme value, D-Bus variants unwrapped: 1 (prefer dark) gives true,
    // 2 (prefer light) false, and 0 (no preference) or anything unexpected gives none.
    static std::optional<bool> darkFromColorScheme(const QVariant &value);
    // Whether the application palette's window colour is dark; false without a GUI application.
    static bool paletteIsDark();

    // Takes a new color-scheme value, as the portal announces one.
    void applyColorScheme(const QVariant &value);

Q_SIGNALS:
    // The effective preference flipped.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSystemPreference(std::optional<bool> dark);
    void reevaluate();
    void watchPortal();
    void pollRegistry();

    std::optional<bool> m_systemPreference;
    bool m_isDark = false;
    bool m_portalChanged = false;
    QTimer *m_registryTimer = nullptr;
};
