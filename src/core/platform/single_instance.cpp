#include "core/platform/single_instance.h"

#include "core/logging/log_categories.h"
#include "core/platform/app_identity.h"
#include "core/platform/private_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: sddl.h needs its types.
#include <sddl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
constexpr char kActivate[] = "activate\n";

#ifdef Q_OS_WIN
// The signed-in user's SID as text ("S-1-5-21-..."): unique per account, whatever the name's script.
QString currentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    QString sid;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size > 0) {
        QByteArray buffer(qsizetype(size), '\0');
        if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
            LPWSTR text = nullptr;
            if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text)) {
                sid = QString::fromWCharArray(text);
                LocalFree(text);
            }
        }
    }
    CloseHandle(token);
    return sid;
}
#endif
} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
#ifdef Q_OS_WIN
    // Pipes share one namespace across users and sessions: the name carries both. The SID keeps
    // accounts apart whatever their names; the name (with its domain) stands in if it cannot be read.
    const QString sid = currentUserSid();
    const QString user = sid.isEmpty()
        ? QStringLiteral("name:%1\\%2").arg(qEnvironmentVariable("USERDOMAIN"), qEnvironmentVariable("USERNAME"))
        : QStringLiteral("sid:") + sid;
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        session = 0;
    return pipeName(user, quint32(session));
#else
    return socketPathFor(qEnvironmentVariable("XDG_RUNTIME_DIR"), fallbackFolder(), uint(::geteuid()));
#endif
}

QString SingleInstance::pipeName(const QString &user, quint32 sessionId)
{
    // A hash, not the name itself: any script, any length, and only characters a pipe name takes.
    const QByteArray digest = QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return app_identity::desktopId() + QLatin1Char('-') + QString::fromLatin1(digest) + QStringLiteral("-s")
        + QString::number(sessionId);
}

QString SingleInstance::fallbackFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("run"));
}

bool SingleInstance::isPrivateFolder(const QString &folder, uint ownerId)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder)
    Q_UNUSED(ownerId)
    return false;
#else
    if (folder.isEmpty())
        return false;
    struct stat st {};
    // lstat: a link could point anywhere, also into a folder someone else can swap.
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ownerId && (st.st_mode & 0777) == 0700;
#endif
}

QString SingleInstance::socketPathFor(const QString &runtimeDir, const QString &fallbackDir, uint ownerId)
{
    const QString socket = app_identity::desktopId() + QStringLiteral(".sock");
    // The runtime folder is the system's: used as it is when it is ours alone, never changed.
    if (isPrivateFolder(runtimeDir, ownerId))
        return QDir(runtimeDir).filePath(socket);
    // Our own folder under the user's cache: made owner-only (or made so again), then checked.
    if (!fallbackDir.isEmpty()) {
        private_files::makeFolder(fallbackDir);
        if (isPrivateFolder(fallbackDir, ownerId))
            return QDir(fallbackDir).filePath(socket);
    }
    return {};
}

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

SingleInstance::Role SingleInstance::claim(int timeoutMs)
{
    if (m_name.isEmpty()) {
        // No folder that is ours alone: a shared one would let another user's listener swallow
        // every launch. Running twice is the lesser harm.
        qCWarning(lcApp) << "No private folder for the single-instance socket; running without it";
        return Role::Primary;
    }
    // Two launches at the same moment must not both decide they are first: the check and the
    // listen happen under one lock file beside the socket.
    const bool isPath = m_name.contains(QLatin1Char('/'));
    QLockFile lock((isPath ? m_name : QDir(QDir::tempPath()).filePath(m_name)) + QStringLiteral(".lock"));
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(timeoutMs * 2))
        qCWarning(lcApp) << "Single-instance lock not taken; going on";
    if (handOver(timeoutMs))
        return Role::HandedOver;
    listen();
    return Role::Primary;
}

bool SingleInstance::handOver(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Someone answers on the name: that program is the client, whatever happens to the request.
    socket.write(kActivate);
    socket.flush();
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(timeoutMs))
        qCWarning(lcApp) << "The running client did not take the request to come forward";
    // The running program answers once it has taken the request; the wait is short.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Nobody answered, so whatever holds the name is a leftover of a crashed run.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            qCWarning(lcApp).noquote() << "Single-instance socket not opened:" << m_server->errorString();
            return;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            auto read = [this, peer] {
                if (!peer->canReadLine())
                    return;
                const QByteArray line = peer->readLine(64);
                if (line == kActivate) {
                    peer->write("ok\n");
                    peer->flush();
                    qCInfo(lcApp) << "Another launch handed over; raising the window";
                    emit activationRequested();
                }
                peer->disconnectFromServer();
            };
            connect(peer, &QLocalSocket::readyRead, peer, read);
            read();
        }
    });
}
