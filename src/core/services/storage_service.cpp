/*
 * Splits what is saved between two places: credentials go to the secret store through coroutines,
 * everything else goes to the preferences file in plain synchronous calls. init() has to run
 * before the preferences are used, since until then getters find nothing and a setter would
 * overwrite the saved file. Preference setters let StorageError from a failed write through to the
 * caller. clearSession() is the one operation that spans both places.
 */
#include "core/services/storage_service.h"

#include <QStandardPaths>

#include <exception>

namespace {
// These are the entry names in the secret store: after renaming one, values saved under the old
// name are no longer found or deleted.
const QString kAuthToken = QStringLiteral("auth_token");
const QString kSessionCookie = QStringLiteral("session_cookie");
const QString kSessionToken = QStringLiteral("session_token");
} // namespace

StorageService::StorageService(std::unique_ptr<SecretStore> secrets, QString prefsPath)
    : m_secrets(std::move(secrets)), m_prefs(prefsPath.isEmpty() ? defaultPrefsPath() : prefsPath)
{}

QString StorageService::defaultPrefsPath()
{
    // Qt builds this folder from the organization and application names, so they must be set
    // before a service is constructed with an empty path.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

QCoro::Task<void> StorageService::init()
{
    // The file is read synchronously, so the coroutine finishes without suspending.
    m_prefs.load();
    co_return;
}

QCoro::Task<std::optional<QString>> StorageService::getAuthToken() { co_return co_await m_secrets->read(kAuthToken); }
QCoro::Task<void> StorageService::setAuthToken(QString token) { co_await m_secrets->write(kAuthToken, token); }
QCoro::Task<void> StorageService::deleteAuthToken() { co_await m_secrets->remove(kAuthToken); }
QCoro::Task<std::optional<QString>> StorageService::getSessionCookie()
{
    co_return co_await m_secrets->read(kSessionCookie);
}
QCoro::Task<void> StorageService::setSessionCookie(QString cookie)
{
    co_await m_secrets->write(kSessionCookie, cookie);
}
QCoro::Task<void> StorageService::deleteSessionCookie() { co_await m_secrets->remove(kSessionCookie); }
QCoro::Task<void> StorageService::deleteSessionToken() { co_await m_secrets->remove(kSessionToken); }

std::optional<QString> StorageService::getUserData() const { return m_prefs.getString("user_data"); }
// The record is kept as a JSON string inside the preferences object, not as a nested object;
// getUserData() returns that text and the caller parses it.
void StorageService::setUserData(const QString &json) { m_prefs.setString("user_data", json); }
void StorageService::deleteUserData() { m_prefs.remove("user_data"); }
void StorageService::setUserId(qint64 id) { m_prefs.setInt("user_id", id); }
std::optional<QString> StorageService::getUserKind() const { return m_prefs.getString("user_kind"); }
void StorageService::setUserKind(const QString &kind) { m_prefs.setString("user_kind", kind); }
void StorageService::setUserRole(const QString &role) { m_prefs.setString("user_role", role); }
std::optional<QString> StorageService::getLanguage() const { return m_prefs.getString("language_code"); }
void StorageService::setLanguage(const QString &code) { m_prefs.setString("language_code", code); }
std::optional<QString> StorageService::getThemeMode() const { return m_prefs.getString("theme_mode"); }
void StorageService::setThemeMode(const QString &mode) { m_prefs.setString("theme_mode", mode); }

QCoro::Task<void> StorageService::clearSession()
{
    // Every key is tried even when one fails, so a failing secret store never keeps the user record
    // (and with it a session the next start would restore); the first failure is reported after.
    std::exception_ptr failure;
    for (const QString &key : {kSessionToken, kAuthToken, kSessionCookie}) {
        try {
            co_await m_secrets->remove(key);
        } catch (...) {
            // Later failures are dropped, so with two failing deletes the caller sees the
            // exception of the first.
            if (!failure)
                failure = std::current_exception();
        }
    }
    // These run after the loop whatever it met. Each removal rewrites the file only if its key was
    // there: a full user record costs four writes, an already cleared one none. Keys not named
    // here, such as language_code and theme_mode, stay.
    m_prefs.remove("user_data");
    m_prefs.remove("user_id");
    m_prefs.remove("user_kind");
    m_prefs.remove("user_role");
    // Rethrown last, so a caller that catches it can rely on the user's preferences being gone
    // already.
    if (failure)
        std::rethrow_exception(failure);
}

// No setter in this class writes this key; when it is absent, the call does nothing.
void StorageService::clearBaseUrl() { m_prefs.remove("base_url"); }
