#include "core/state/session_scope.h"

#include "core/logging/log_categories.h"
#include "core/logging/log_file.h"
#include "core/platform/private_files.h"
#include "core/session/auth_provider.h"

#include <QDir>
#include <QStandardPaths>
#include <QUuid>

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
}

SessionScope::~SessionScope() { end(false); }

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

void SessionScope::end(bool userLeaves)
{
    if (m_ended)
        return;
    m_ended = true;
    Q_EMIT ended();
    for (const std::function<void()> &hook : endHooks())
        hook();
    if (userLeaves)
        for (const std::function<void(qint64)> &hook : signOutHooks())
            hook(m_userId);
    if (!m_cacheDir.isEmpty() && !QDir(m_cacheDir).removeRecursively())
        qCWarning(lcAuth, "[session] Could not remove the session's cache folder");
}

void SessionScope::addEndHook(std::function<void()> hook) { endHooks().push_back(std::move(hook)); }

void SessionScope::addSignOutHook(std::function<void(qint64 userId)> hook)
{
    signOutHooks().push_back(std::move(hook));
}

SessionScope *SessionScope::current()
{
    ProviderRegistry *app = ProviderRegistry::global();
    AuthProvider *auth = app ? app->get<AuthProvider>() : nullptr;
    return auth ? auth->session() : nullptr;
}

void SessionScope::removeLeftoverCacheDirs() { QDir(sessionsRoot()).removeRecursively(); }
