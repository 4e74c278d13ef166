/*
 * Runs the Node dev server as a child process and talks to it over HTTP with calls that wait for
 * their result. start() reads the child's output until the port appears and stores it in m_port,
 * from which origin() builds each address, so requests need a start() that returned true. admin()
 * and getJson() are thin wrappers over request(). stop() ends the child and zeroes the port;
 * start() and the destructor run it too.
 */
#include "support/dev_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

DevServer::DevServer() = default;

DevServer::~DevServer() { stop(); }

bool DevServer::start()
{
    // A repeated start() ends the earlier child first, so one object owns at most one process.
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setWorkingDirectory(QStringLiteral(VELMORA_SOURCE_DIR) + QStringLiteral("/devserver"));
    m_process->start(QStringLiteral("node"),
                     {QStringLiteral("server.js"), QStringLiteral("--port"), QStringLiteral("0")});
    if (!m_process->waitForStarted(10000))
        return false;
    static const QRegularExpression re(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    // Output is gathered in m_output and matched as a whole, because the line may arrive in
    // pieces. The loop also ends early if node exits.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        m_process->waitForReadyRead(200);
        m_output += QString::fromUtf8(m_process->readAll());
        const auto m = re.match(m_output);
        if (m.hasMatch()) {
            m_port = m.captured(1).toInt();
            // Keep draining the server's output so it never blocks on a full pipe.
            QObject::connect(m_process.get(), &QProcess::readyRead, m_process.get(),
                             [this] { m_output += QString::fromUtf8(m_process->readAll()); });
            return true;
        }
    }
    return false;
}

void DevServer::stop()
{
    if (!m_process)
        return;
    // Drops the readyRead handler, so it can't run during the waits below.
    m_process->disconnect();
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    m_process.reset();
    m_port = 0;
}

bool DevServer::isRunning() const { return m_process && m_process->state() == QProcess::Running; }

int DevServer::request(const QByteArray &method, const QString &path, const QByteArray &body, QByteArray *answer)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(origin() + path));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    // The reply arrives asynchronously, so a local loop runs until it finishes or 10 seconds pass.
    // With no HTTP status the attribute is empty and toInt() gives 0.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (answer)
        *answer = reply->readAll();
    reply->deleteLater();
    return status;
}

int DevServer::admin(const QString &path, const QByteArray &jsonBody)
{
    return request("POST", QStringLiteral("/__admin/") + path, jsonBody, nullptr);
}

QByteArray DevServer::getJson(const QString &path, int *status)
{
    QByteArray answer;
    const int s = request("GET", path, {}, &answer);
    if (status)
        *status = s;
    return answer;
}
