#include "core/platform/single_instance.h"

#include "core/logging/log_categories.h"
#include "core/platform/app_identity.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#ifdef Q_OS_WIN
#include <QRegularExpression>
#endif

namespace {
constexpr char kActivate[] = "activate\n";
}

SingleInstance::SingleInstance(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
#ifdef Q_OS_WIN
    QString user = qEnvironmentVariable("USERNAME");
    user.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    return app_identity::desktopId() + QLatin1Char('-') + user;
#else
    // Qt makes the runtime folder (XDG_RUNTIME_DIR, or a private one in the temporary folder) owner-only.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime)
        .filePath(app_identity::desktopId() + QStringLiteral(".sock"));
#endif
}

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

SingleInstance::Role SingleInstance::claim(int timeoutMs)
{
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
