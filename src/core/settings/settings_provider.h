#pragma once
// The two interface preferences: the theme mode and the interface language. Both are saved the
// moment they change, so they survive restarts and signing out.
#include "core/state/notifier.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class StorageService;

enum class ThemeMode { light, dark, system };

// The stored form: "light", "dark", "system".
QString themeModeName(ThemeMode mode);
// Any text other than "light" or "dark" means following the system, as a damaged value should.
ThemeMode themeModeFromName(QStringView name);

class SettingsProvider : public Notifier {
    Q_OBJECT
public:
    // Until the saved settings are read (on the next turn of the event loop) the theme mode is
    // system and the language is the given code; reading them always notifies once.
    SettingsProvider(QString languageCode, StorageService &storage, QObject *parent = nullptr);

    const QString &languageCode() const { return m_languageCode; }
    ThemeMode themeMode() const { return m_themeMode; }
    bool isLoaded() const { return m_loaded; }

    // Whether the interface should be dark, given what the operating system prefers right now.
    bool isDark(bool systemIsDark) const;

    // Each sets the value, saves it, then notifies. When the save fails the new value stays in
    // memory for this run, nobody is notified, and one line goes to the log.
    QCoro::Task<void> setThemeMode(ThemeMode mode);
    // The code is not checked against the supported languages: an unknown one shows English texts.
    QCoro::Task<void> setLanguage(QString languageCode);

Q_SIGNALS:
    // After changed(), once the running program has applied the new value (the application root
    // listens to changed() first): screens retranslate on languageChanged() and never rebuild on a
    // theme switch, which the theme's own notifier repaints.
    void languageChanged();
    void themeModeChanged();

private:
    void loadSettings();
    bool save(const char *what, void (StorageService::*setter)(const QString &), const QString &value);

    StorageService &m_storage;
    QString m_languageCode;
    ThemeMode m_themeMode = ThemeMode::system;
    bool m_loaded = false;
};
