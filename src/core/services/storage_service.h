#pragma once
// The program's only local persistence: the session credentials in the secret store, the user's
// record, identity, language and theme in the preferences file.
#include "core/services/prefs_store.h"
#include "core/services/secret_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class StorageService {
public:
    // An empty path means the per-user application data folder.
    explicit StorageService(std::unique_ptr<SecretStore> secrets, QString prefsPath = {});

    static QString defaultPrefsPath();

    QCoro::Task<void> init();

    QCoro::Task<std::optional<QString>> getAuthToken();
    QCoro::Task<void> setAuthToken(QString token);
    QCoro::Task<void> deleteAuthToken();
    QCoro::Task<std::optional<QString>> getSessionCookie();
    QCoro::Task<void> setSessionCookie(QString cookie);
    QCoro::Task<void> deleteSessionCookie();
    QCoro::Task<void> deleteSessionToken();

    // The preferences never wait: they are kept in memory and written through at once.
    std::optional<QString> getUserData() const;
    void setUserData(const QString &json);
    void deleteUserData();
    void setUserId(qint64 id);
    std::optional<QString> getUserKind() const;
    void setUserKind(const QString &kind);
    void setUserRole(const QString &role);
    std::optional<QString> getLanguage() const;
    void setLanguage(const QString &code);
    std::optional<QString> getThemeMode() const;
    void setThemeMode(const QString &mode);

    // Forgets the session and the user; keeps the language and theme.
    QCoro::Task<void> clearSession();
    void clearBaseUrl();

    PrefsStore &prefs() { return m_prefs; }
    SecretStore &secrets() { return *m_secrets; }

private:
    std::unique_ptr<SecretStore> m_secrets;
    PrefsStore m_prefs;
};
