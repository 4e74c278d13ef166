#pragma once
// Everything that belongs to the signed-in user lives in one session scope: every per-user
// provider with its data (drafts, search text and filters, unread counts, ...), and a cache folder
// for files made on the user's behalf. AuthProvider starts a scope when a user record arrives and
// ends it at sign-out or when the user id changes, so nothing of one user reaches the next user of
// the same computer. What belongs to the computer (settings, the router, window geometry, course
// material) lives in the application's registry instead.
//
// A provider that belongs to the user says so with `static constexpr bool kPerUser = true;` and is
// created in the current scope the first time `provider<T>()` asks for it, from the AuthProvider
// when it takes one, else with no arguments.
#include "core/state/provider_registry.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <type_traits>
#include <typeinfo>

class AuthProvider;

template<typename T>
concept PerUserProvider = requires
{
    requires T::kPerUser;
};
// A provider of data that is nobody's in particular (the platform's list of languages) says so
// with `static constexpr bool kPerComputer = true;`: it is created with no arguments in the
// application's registry the first time it is asked for, and outlives every user.
template<typename T>
concept PerComputerProvider = requires
{
    requires T::kPerComputer;
};

class SessionScope : public QObject {
    Q_OBJECT
public:
    // How a scope ends. Only a user who leaves (signs out by hand, or another user signs in) takes
    // what is kept for them with them; a session the server ended, or a program that closes, is
    // not the user leaving.
    enum class Ending { programCloses, userLeaves, serverEnded };

    // Starting a scope for a user runs the start hooks, and forgets what an earlier scope kept for
    // its user's return when that was another user.
    SessionScope(AuthProvider &auth, qint64 userId, QObject *parent = nullptr);
    ~SessionScope() override;

    qint64 userId() const { return m_userId; }
    AuthProvider &auth() const { return m_auth; }
    bool hasEnded() const { return m_ended; }

    // The provider of type T of this user, created on first use.
    template<PerUserProvider T>
    T *get()
    {
        if (m_ended)
            return nullptr;
        if (!m_registry.contains<T>())
            m_registry.lazy<T>([this]() -> T * {
                T *object = nullptr;
                if constexpr (std::is_constructible_v<T, AuthProvider &>)
                    object = new T(m_auth);
                else
                    object = new T();
                // A provider that holds something shared beyond its data (the live channel) lets
                // go of it the moment the user leaves, not when its object is finally deleted.
                if constexpr (requires(T & t) { t.endSession(); })
                    connect(this, &SessionScope::ended, object, &T::endSession);
                // Unfinished work (drafts) outlives a session the server ended: the same user's
                // next scope hands it to the provider it makes (see keepForReturn).
                if constexpr (requires(T & t, const QVariant &v) {
                                  QVariant(t.unfinishedWork());
                                  t.resumeUnfinishedWork(v);
                              }) {
                    const QByteArray key(typeid(T).name());
                    if (const QVariant kept = takeKept(key); kept.isValid())
                        object->resumeUnfinishedWork(kept);
                    connect(this, &SessionScope::endingByServer, object,
                            [this, object, key] { keepForReturn(key, object->unfinishedWork()); });
                }
                return object;
            });
        return m_registry.get<T>();
    }
    // The provider of type T when this scope has made one (never creates it).
    template<typename T>
    T *find() const
    {
        return m_registry.find<T>();
    }

    // A folder for files made for this user (pasted pictures); removed with the scope. Created on
    // first use.
    QString cacheDir();

    // Ends the scope: it stops handing out providers, announces ended() so that providers let go of
    // shared connections (the live channel), runs the end hooks (the web view's cookies) and removes
    // the cache folder. The object itself is deleted after the pages that still point at its
    // providers, which the router deletes later in the same turn. The sign-out hooks run only when
    // the user leaves; when the server ended the session, providers first keep their unfinished
    // work for the same user's return (endingByServer()).
    void end(Ending how = Ending::userLeaves);

    // Runs at the end of every scope, for parts that keep per-user state outside any provider
    // (the web view's cookie store). Registered once per process.
    static void addEndHook(std::function<void()> hook);
    // Runs when the user leaves (signs out by hand, or another user signs in), for what is kept on
    // disk for the user beyond a crash or a refused session (unsent exam answers) but must not
    // outlive the sign-out.
    static void addSignOutHook(std::function<void(qint64 userId)> hook);
    // Runs when a scope starts for a user, with that user's id: what another user left on disk
    // after a session the server ended goes once somebody else signs in.
    static void addStartHook(std::function<void(qint64 userId)> hook);

    // While the scope ends because the server ended the session: `value` is kept, in memory only,
    // for the same user's next scope, where takeKept(key) hands it out once. Another user's scope,
    // or a sign-out by hand, drops it.
    void keepForReturn(const QByteArray &key, QVariant value);
    QVariant takeKept(const QByteArray &key);

    // The scope of the signed-in user in the running program, or null when nobody is signed in.
    static SessionScope *current();

    // Folders of scopes that a crash never removed; removed at start-up.
    static void removeLeftoverCacheDirs();

Q_SIGNALS:
    void ended();
    // Before ended(), when the server ended the session: providers keep their unfinished work.
    void endingByServer();

private:
    AuthProvider &m_auth;
    qint64 m_userId;
    bool m_ended = false;
    QString m_cacheDir;
    ProviderRegistry m_registry;
};

// The one way to reach a provider: objects of the computer from the application's registry, a
// per-user provider from the signed-in user's scope (null when nobody is signed in), a per-computer
// provider from the application's registry, made on first use.
template<typename T>
T *provider()
{
    ProviderRegistry *app = ProviderRegistry::global();
    if (app && app->contains<T>())
        return app->get<T>();
    if constexpr (PerUserProvider<T>) {
        SessionScope *session = SessionScope::current();
        return session ? session->get<T>() : nullptr;
    } else if constexpr (PerComputerProvider<T>) {
        if (!app)
            return nullptr;
        app->lazy<T>([] { return new T(); });
        return app->get<T>();
    } else {
        return nullptr;
    }
}
