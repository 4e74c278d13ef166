#pragma once
// One running client per user. The first launch listens on a local socket in a folder that is the
// user's alone; a later launch connects, says "activate" and exits, and the running one raises its
// window. A socket file left by a crashed run refuses connections and is removed before listening
// again. Never a shared folder: where no private one exists the program runs without this.
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` is a full socket path or a bare name; defaultName() is the program's per-user one. An
    // empty name makes claim() answer Primary without listening.
    explicit SingleInstance(QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Role { Primary, HandedOver };
    // Makes this process the primary one, or hands over to the primary that is already running
    // (blocking for at most `timeoutMs`). A primary that cannot listen still runs, with a warning.
    // Needs a QCoreApplication.
    Role claim(int timeoutMs = 1000);

    QString name() const { return m_name; }
    bool isListening() const;

    // Unix: "<folder>/app.velmora.Velmora.sock" in XDG_RUNTIME_DIR when that is a private folder
    // (see isPrivateFolder), else in fallbackFolder(); empty when neither is. Windows: pipeName()
    // of the user's SID and the session, as pipes share one namespace.
    static QString defaultName();

    // The pipe name for a user (SID or name text, any script) in a login session: distinct users
    // and sessions get distinct names made only of letters, digits, '.', '-'.
    static QString pipeName(const QString &user, quint32 sessionId);
    // Whether `folder` is a folder itself (not a link), owned by `ownerId`, with mode 0700 (Unix).
    static bool isPrivateFolder(const QString &folder, uint ownerId);
    // The socket in `runtimeDir` when it is private to `ownerId`; else in `fallbackDir`, made 0700
    // (or narrowed to it) and checked the same way; else empty.
    static QString socketPathFor(const QString &runtimeDir, const QString &fallbackDir, uint ownerId);
    // "<CacheLocation>/run": the user's own folder for the socket when the runtime folder is unfit.
    static QString fallbackFolder();

signals:
    // Another launch asked the running program to come forward.
    void activationRequested();

private:
    bool handOver(int timeoutMs);
    void listen();

    QString m_name;
    QLocalServer *m_server = nullptr;
};
