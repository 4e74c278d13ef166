#pragma once
// One running client per user. The first launch listens on a local socket in the user's runtime
// folder; a later launch connects, says "activate" and exits, and the running one raises its window.
// A socket file left by a crashed run refuses connections and is removed before listening again.
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` is a full socket path or a bare name; defaultName() is the program's per-user one.
    explicit SingleInstance(QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Role { Primary, HandedOver };
    // Makes this process the primary one, or hands over to the primary that is already running
    // (blocking for at most `timeoutMs`). A primary that cannot listen still runs, with a warning.
    // Needs a QCoreApplication.
    Role claim(int timeoutMs = 1000);

    QString name() const { return m_name; }
    bool isListening() const;

    // "<runtime folder>/app.velmora.Velmora.sock" on Unix (the runtime folder is the user's own);
    // a pipe name carrying the user's name on Windows, where pipes share one namespace.
    static QString defaultName();

signals:
    // Another launch asked the running program to come forward.
    void activationRequested();

private:
    bool handOver(int timeoutMs);
    void listen();

    QString m_name;
    QLocalServer *m_server = nullptr;
};
