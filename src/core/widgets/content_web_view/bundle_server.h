#pragma once
// Serves the lesson libraries (Bootstrap, MathJax, JSXGraph, ...) to the web views from the files
// installed beside the module. A plain HTTP server on 127.0.0.1 and a port the system picks: it
// works whenever the module is loaded (a custom URL scheme would have to be registered before the
// application object exists), and the page's relative addresses inside the libraries (MathJax's
// extensions, Font Awesome's fonts) resolve against it like against the network.
//
// Read-only, GET and HEAD only, never outside its root folder, no listings.
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

class BundleServer : public QObject {
public:
    explicit BundleServer(QString root, QObject *parent = nullptr);
    ~BundleServer() override;

    bool start();
    QString root() const { return m_root; }
    // "http://127.0.0.1:<port>/".
    QUrl base() const { return m_base; }
    // The file under the root that a bundle path ("npm/bootstrap@5.3.0/dist/css/bootstrap.min.css")
    // names, or empty when there is none.
    QString fileFor(const QString &bundlePath) const;

private:
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const QByteArray &method, const QByteArray &target);

    QString m_root;
    QString m_canonicalRoot;
    QUrl m_base;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
