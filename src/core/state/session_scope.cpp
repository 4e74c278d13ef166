/*
 * Starts and ends one user's session in a fixed order. The hook lists and the values kept for a
 * user's return belong to the process and outlast a scope; the ended flag, the providers and the
 * cache folder belong to one scope. Ending does its work once: a server's ending first collects
 * unfinished work, then providers let go, hooks run and the folder is removed.
 */
#include "core/state/session_scope.h"

#include "core/logging/log_categories.h"
#include "core/logging/log_file.h"
#include "core/platform/private_files.h"
#include "core/session/auth_provider.h"

#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <QUuid>

#include <optional>

namespace {

std::vector<std::function<void()>> &endHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

std::vector<std::function<void(qint64)>> &signOutHooks()
{
    static std::vector<std::function<void(qint64)>> hooks;
    return hooks;
}

std::vector<std::function<void(qint64)>> &startHooks()
{
    static std::vector<std::function<void(qint64)>> hooks;
    return hooks;
}

// What the last scope the server ended kept for its user's return: one user's at a time.
struct KeptForReturn {
    qint64 userId = 0;
    QHash<QByteArray, QVariant> values;
};
std::optional<KeptForReturn> &keptForReturn()
{
    static std::optional<KeptForReturn> kept;
    return kept;
}

QString sessionsRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/sessions");
}

} // namespace

SessionScope::SessionScope(AuthProvider &auth, qint64 userId, QObject *parent)
    : QObject(parent), m_auth(auth), m_userId(userId)
{
    // "Copy diagnostics" carries this user's log lines, not an earlier user's.
    vlog::beginUserLines(userId);
    if (keptForReturn() && keptForReturn()->userId != userId)
        keptForReturn().reset();
    for (const std::function<void(qint64)> &hook : startHooks())
        hook(userId);
}

// Does nothing if the scope has already ended. The registry member is destroyed after this body,
// so the providers it owns still exist while ended() is announced.
SessionScope::~SessionScope() { end(Ending::programCloses); }

QString SessionScope::cacheDir()
{
    if (m_ended)
        return {};
    if (m_cacheDir.isEmpty()) {
        // A random name: the folder says nothing about whose it is.
        m_cacheDir = sessionsRoot() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!private_files::makeFolder(m_cacheDir))
            qCWarning(lcAuth, "[session] Could not make the session's cache folder");
    }
    return m_cacheDir;
}

void SessionScope::end(Ending how)
{
    if (m_ended)
        return;
    if (how == Ending::serverEnded) {
        // Kept before anything lets go: what an earlier refused scope of this user kept and no
        // provider has taken yet stays too.
        if (!keptForReturn() || keptForReturn()->userId != m_userId)
            keptForReturn() = KeptForReturn{m_userId, {}};
        Q_EMIT endingByServer();
    }
    // Set before the signal and the hooks, so that code they run gets no provider or cache folder
    // from this scope, and a nested end() returns at once.
    m_ended = true;
    Q_EMIT ended();
    for (const std::function<void()> &hook : endHooks())
        hook();
    if (how == Ending::userLeaves) {
        keptForReturn().reset();
        for (const std::function<void(qint64)> &hook : signOutHooks())
            hook(m_userId);
    }
    // The empty check matters: QDir takes an empty path as the working directory, which would then
    // be deleted.
    if (!m_cacheDir.isEmpty() && !QDir(m_cacheDir).removeRecursively())
        qCWarning(lcAuth, "[session] Could not remove the session's cache folder");
}

void SessionScope::addEndHook(std::function<void()> hook) { endHooks().push_back(std::move(hook)); }

void SessionScope::addSignOutHook(std::function<void(qint64 userId)> hook)
{
    signOutHooks().push_back(std::move(hook));
}

void SessionScope::addStartHook(std::function<void(qint64 userId)> hook) { startHooks().push_back(std::move(hook)); }

void SessionScope::keepForReturn(const QByteArray &key, QVariant value)
{
    if (keptForReturn() && keptForReturn()->userId == m_userId && value.isValid())
        keptForReturn()->values.insert(key, std::move(value));
}

QVariant SessionScope::takeKept(const QByteArray &key)
{
    if (m_ended || !keptForReturn() || keptForReturn()->userId != m_userId)
        return {};
    // take() also removes the entry, so a second call with the same key gives an invalid QVariant.
    return keptForReturn()->values.take(key);
}

SessionScope *SessionScope::current()
{
    ProviderRegistry *app = ProviderRegistry::global();
    AuthProvider *auth = app ? app->get<AuthProvider>() : nullptr;
    return auth ? auth->session() : nullptr;
}

// Deletes the whole root, including a live scope's folder, so it must run before any scope makes
// one.
void SessionScope::removeLeftoverCacheDirs() { QDir(sessionsRoot()).removeRecursively(); }
