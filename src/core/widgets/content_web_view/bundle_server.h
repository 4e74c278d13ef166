#pragma once
// Serves the lesson libraries (Bootstrap, MathJax, JSXGraph, ...) to the web views from the files
// installed beside the module. A plain HTTP server on 127.0.0.1 and a port the system picks: it
// works whenever the module is loaded (a custom URL scheme would have to be registered before the
// application object exists), and the page's relative addresses inside the libraries (MathJax's
// extensions, Font Awesome's fonts) resolve against it like against the network.
//
// Read-only, GET and HEAD only, never outside its root folder, no listings. Only the program's own
// web engine is served: every address starts with a path prefix drawn at random for the run (see
// base()), which no other local user or program can know, and the Host must be the loopback address
// itself (a web page elsewhere that renamed its host to 127.0.0.1 gets nothing). The server's
// memory stays small whatever a client sends: one request at a time per connection, a file sent in
// chunks as the socket drains, nothing more read from a connection while its answer waits, and a
// bounded number of connections. The module runs it in a thread of its own (moved there with its
// socket): it answers while the interface thread is busy, which it is while the first page of a run
// starts. base() and fileFor() may be called from any thread once start() has returned.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

class BundleServer : public QObject {
public:
    // Past this many open connections, a new one is closed at once (the engine opens a handful).
    static constexpr int kMaxConnections = 24;
    // An answer is written on while less than this waits in a connection's send buffer.
    static constexpr qint64 kSendBufferBytes = 256 * 1024;
    // A request head larger than this is not a browser asking for a file.
    static constexpr qsizetype kMaxHead = 16 * 1024;

    explicit BundleServer(QString root, QObject *parent = nullptr);
    ~BundleServer() override;

    bool start();
    QString root() const { return m_root; }
    // "http://127.0.0.1:<port>/<prefix>/": the prefix is random for each run.
    QUrl base() const { return m_base; }
    // The file under the root that a bundle path ("npm/bootstrap@5.3.0/dist/css/bootstrap.min.css")
    // names, or empty when there is none.
    QString fileFor(const QString &bundlePath) const;

    // Bytes the server holds for its connections now (requests read, answers not yet sent), and
    // the most it held at once; for tests.
    qint64 heldBytes() const;
    qint64 peakHeldBytes() const { return m_peakHeld; }
    int connectionCount() const { return int(m_connections.size()); }
    // Tests: how long a connection may stay without a request in progress (a minute otherwise).
    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }

private:
    struct Connection;
    void accept();
    void serve(QTcpSocket *socket);
    bool sendMore(Connection &c);
    void respond(Connection &c, const QByteArray &head);
    void noteHeld();

    QString m_root;
    QString m_canonicalRoot;
    QByteArray m_prefix; // "/<random>/"
    QUrl m_base;
    QTcpServer m_server;
    QHash<QTcpSocket *, Connection *> m_connections;
    qint64 m_peakHeld = 0;
    int m_idleTimeoutMs = 60 * 1000;
};
