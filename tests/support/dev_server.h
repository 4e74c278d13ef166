#pragma once
// Starts the dev server (devserver/server.js) on a free loopback port for one test suite, and
// drives its loopback-only admin switches.
#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

class DevServer {
public:
    DevServer();
    ~DevServer();
    DevServer(const DevServer &) = delete;
    DevServer &operator=(const DevServer &) = delete;

    // Starts node and waits (up to 15 s) for the port it chose. False when it could not start.
    bool start();
    void stop();
    bool isRunning() const;

    int port() const { return m_port; }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // POST to /__admin/<path> with a JSON body; returns the HTTP status (0 when unreachable).
    int admin(const QString &path, const QByteArray &jsonBody = "{}");
    // Raw HTTP helpers for assertions on the server's side.
    QByteArray getJson(const QString &path, int *status = nullptr);

    QString output() const { return m_output; }

private:
    int request(const QByteArray &method, const QString &path, const QByteArray &body, QByteArray *answer);

    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_output;
};
