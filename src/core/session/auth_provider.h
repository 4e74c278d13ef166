#pragma once
// The session: restores a saved one, signs in, registers, signs out, and tells the router and the
// screens whenever it changes. The only writer of the session keys in storage.
#include "core/models/user_model.h"
#include "core/router/redirect.h"
#include "core/state/notifier.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class SessionScope;
class StorageService;

enum class AuthStatus { unknown, authenticated, unauthenticated };

struct RegisterRequest {
    QString email;
    QString firstName;
    qint64 gradeLevel = 1;
    QString languageCode;
    QString lastName;
    QString password;
    QString username;
};

class AuthProvider : public Notifier {
    Q_OBJECT
public:
    explicit AuthProvider(StorageService &storage, QObject *parent = nullptr);
    ~AuthProvider() override;

    // The signed-in user's scope: every per-user provider lives there. It follows the user record:
    // a new one for every user, none without one.
    SessionScope *session();

    AuthStatus status() const { return m_status; }
    const std::optional<User> &user() const { return m_user; }
    const std::optional<QString> &userKind() const { return m_userKind; }
    const std::optional<QString> &error() const { return m_error; }
    bool isLoading() const { return m_isLoading; }
    bool isAuthenticated() const { return m_status == AuthStatus::authenticated; }
    // Signed in for the router and the screens: authenticated with a user record.
    bool isSignedIn() const { return isAuthenticated() && m_user.has_value(); }
    QString roleHome() const;
    Role role() const { return m_user ? roleFromText(m_user->role) : Role::student; }
    // What the router's redirect reads.
    SessionView sessionView() const { return {isSignedIn(), role()}; }

    QCoro::Task<void> init();
    QCoro::Task<void> checkAuthStatus();
    QCoro::Task<bool> login(QString username, QString password);
    QCoro::Task<bool> registerUser(RegisterRequest request);
    QCoro::Task<void> logout();
    QCoro::Task<bool> updateLanguage(QString languageCode);
    void updateUserFromResponse(const vjson::Object &userJson);
    // Takes `user` as signed in without asking the server or touching storage, for benchmarks and
    // tools that render screens offline.
    void setUserForTesting(User user);

private:
    QCoro::Task<void> clearSession();
    QCoro::Task<void> endRefusedSession();
    QCoro::Task<void> forgetOrphanedCredentials(bool token, bool cookie);
    void storeUser();
    // Ends the scope of a user who is gone and starts one for a user who arrived; runs before any
    // other listener hears of the change.
    void followUser();

    StorageService &m_storage;
    // How the next end of the scope reads: the user leaving, unless the server ended the session.
    bool m_serverEndsSession = false;
    AuthStatus m_status = AuthStatus::unknown;
    std::optional<User> m_user;
    std::optional<QString> m_userKind;
    std::optional<QString> m_error;
    bool m_isLoading = false;
    SessionScope *m_session = nullptr;
};
