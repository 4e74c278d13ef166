/*
 * Keeps the theme mode and language in memory and in step with StorageService. A queued
 * loadSettings() replaces the starting values with the stored ones; later the two setters change
 * memory first and then write through save(). Both paths announce in the same order:
 * notifyListeners(), then the specific signal if the value differs from the one before.
 */
#include "core/settings/settings_provider.h"

#include "core/logging/log_categories.h"
#include "core/services/storage_service.h"

#include <QMetaObject>

#include <exception>

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("system");
}

ThemeMode themeModeFromName(QStringView name)
{
    if (name == u"light")
        return ThemeMode::light;
    if (name == u"dark")
        return ThemeMode::dark;
    return ThemeMode::system;
}

// The queued load needs a running event loop in this object's thread, and Qt drops it if the
// object is destroyed first.
SettingsProvider::SettingsProvider(QString languageCode, StorageService &storage, QObject *parent)
    : Notifier(parent), m_storage(storage), m_languageCode(std::move(languageCode))
{
    // Not read here: whoever built this object connects to changed() first and then hears the load.
    QMetaObject::invokeMethod(this, &SettingsProvider::loadSettings, Qt::QueuedConnection);
}

void SettingsProvider::loadSettings()
{
    // Kept for the comparison below: a stored "dark" over the initial system mode emits
    // themeModeChanged(), a stored "system" does not.
    const ThemeMode modeBefore = m_themeMode;
    const QString languageBefore = m_languageCode;
    if (const std::optional<QString> mode = m_storage.getThemeMode())
        m_themeMode = themeModeFromName(*mode);
    if (const std::optional<QString> code = m_storage.getLanguage())
        m_languageCode = *code;
    // Set before notifying, so listeners already see isLoaded() as true.
    m_loaded = true;
    notifyListeners();
    if (m_themeMode != modeBefore)
        Q_EMIT themeModeChanged();
    if (m_languageCode != languageBefore)
        Q_EMIT languageChanged();
}

bool SettingsProvider::isDark(bool systemIsDark) const
{
    switch (m_themeMode) {
    case ThemeMode::light:
        return false;
    case ThemeMode::dark:
        return true;
    case ThemeMode::system:
        break;
    }
    return systemIsDark;
}

// Turns a std::exception from the storage setter into false, which the callers take as the sign to
// stay silent.
bool SettingsProvider::save(const char *what, void (StorageService::*setter)(const QString &), const QString &value)
{
    try {
        (m_storage.*setter)(value);
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcSettings, "[settings] Could not save the %s \"%s\"; it applies until the program closes: %s", what,
                  qUtf8Printable(value), e.what());
        return false;
    }
}

QCoro::Task<void> SettingsProvider::setThemeMode(ThemeMode mode)
{
    // Compared before the assignment, which would make the two equal.
    const bool differs = mode != m_themeMode;
    m_themeMode = mode;
    if (save("theme mode", &StorageService::setThemeMode, themeModeName(mode))) {
        notifyListeners();
        if (differs)
            Q_EMIT themeModeChanged();
    }
    // Nothing is awaited, so the work is finished when the call returns; this line only makes the
    // function a coroutine.
    co_return;
}

QCoro::Task<void> SettingsProvider::setLanguage(QString languageCode)
{
    const bool differs = languageCode != m_languageCode;
    m_languageCode = languageCode;
    if (save("language", &StorageService::setLanguage, languageCode)) {
        notifyListeners();
        if (differs)
            Q_EMIT languageChanged();
    }
    co_return;
}
