#include "bundle_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

namespace {

// A request head larger than this is not a browser asking for a file.
constexpr qsizetype kMaxHead = 16 * 1024;

QByteArray contentType(const QString &path)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("mjs"), "text/javascript; charset=utf-8"},
        {QStringLiteral("css"), "text/css; charset=utf-8"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("map"), "application/json"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("woff2"), "font/woff2"},
        {QStringLiteral("woff"), "font/woff"},
        {QStringLiteral("ttf"), "font/ttf"},
        {QStringLiteral("otf"), "font/otf"},
        {QStringLiteral("eot"), "application/vnd.ms-fontobject"},
    };
    return types.value(QFileInfo(path).suffix().toLower(), "application/octet-stream");
}

// The large libraries that most lessons never touch. The page still names each of them, in its
// place; what it is served there is a few lines that put the library's global names on the window
// and run the library itself the first time one of them is read. Compiling and running these on
// every lesson cost far more than the lesson itself. Only libraries that do nothing at load beyond
// setting their globals belong here (JSXGraph, for one, looks for boards in the page when it loads).
struct FirstUseLibrary {
    QLatin1StringView fileName;
    QLatin1StringView globals; // JSON array
};
constexpr FirstUseLibrary kFirstUse[] = {
    {QLatin1StringView("three.min.js"), QLatin1StringView(R"(["THREE"])")},
    {QLatin1StringView("chart.umd.js"), QLatin1StringView(R"(["Chart"])")},
    {QLatin1StringView("babylon.js"), QLatin1StringView(R"(["BABYLON"])")},
    {QLatin1StringView("cytoscape.min.js"), QLatin1StringView(R"(["cytoscape"])")},
};

// The query that asks for the library itself rather than its stand-in.
constexpr QLatin1StringView kRunQuery("run");

// The stand-in: reading (or writing) any of the globals first runs the library, synchronously and
// as a classic script of the page, exactly as its own script element would have run it.
constexpr auto kFirstUseScript = R"JS((function () {
  var url = %1, names = %2, started = false;
  function run() {
    if (started) return;
    started = true;
    names.forEach(function (name) { delete window[name]; });
    var request = new XMLHttpRequest();
    try {
      request.open('GET', url, false);
      request.send();
    } catch (e) {
      console.error('Could not load ' + url + ': ' + e);
      return;
    }
    if (request.status !== 200) {
      console.error('Could not load ' + url + ': HTTP ' + request.status);
      return;
    }
    var script = document.createElement('script');
    script.text = request.responseText + '\n//# sourceURL=' + url;
    (document.head || document.documentElement).appendChild(script);
    script.remove();
  }
  names.forEach(function (name) {
    Object.defineProperty(window, name, {
      configurable: true,
      enumerable: true,
      get: function () { run(); return window[name]; },
      set: function (value) { started = true; names.forEach(function (n) { delete window[n]; }); window[name] = value; }
    });
  });
})();
)JS";

const FirstUseLibrary *firstUse(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    for (const FirstUseLibrary &library : kFirstUse)
        if (name == library.fileName)
            return &library;
    return nullptr;
}

QByteArray statusLine(int status)
{
    switch (status) {
    case 200:
        return "HTTP/1.1 200 OK\r\n";
    case 404:
        return "HTTP/1.1 404 Not Found\r\n";
    case 405:
        return "HTTP/1.1 405 Method Not Allowed\r\n";
    default:
        return "HTTP/1.1 400 Bad Request\r\n";
    }
}

} // namespace

BundleServer::BundleServer(QString root, QObject *parent) : QObject(parent), m_root(std::move(root))
{
    m_canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

BundleServer::~BundleServer()
{
    // Connections still open would report their end into a half-destroyed server.
    m_server.close();
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>()) {
        socket->disconnect(this);
        delete socket;
    }
}

bool BundleServer::start()
{
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return false;
    m_base = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
    return true;
}

QString BundleServer::fileFor(const QString &bundlePath) const
{
    if (m_canonicalRoot.isEmpty() || bundlePath.isEmpty() || bundlePath.contains(QLatin1String("..")))
        return {};
    const QFileInfo info(QDir(m_canonicalRoot).filePath(bundlePath));
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !info.isFile() || !canonical.startsWith(m_canonicalRoot + QLatin1Char('/')))
        return {};
    return canonical;
}

void BundleServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    // Browsers send one request at a time on a connection; answer each complete head in turn.
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() > kMaxHead)
                socket->abort();
            return;
        }
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        if (requestLine.size() != 3) {
            socket->write(statusLine(400) + "Content-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        respond(socket, requestLine[0], requestLine[1]);
    }
}

void BundleServer::respond(QTcpSocket *socket, const QByteArray &method, const QByteArray &target)
{
    const bool head = method == "HEAD";
    QByteArray headers
        = "Access-Control-Allow-Origin: *\r\nTiming-Allow-Origin: *\r\nX-Content-Type-Options: nosniff\r\n";
    if (method != "GET" && !head) {
        socket->write(statusLine(405) + headers + "Allow: GET, HEAD\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    QByteArray path = target;
    QByteArray query;
    if (const qsizetype q = path.indexOf('?'); q >= 0) {
        query = path.mid(q + 1);
        path.truncate(q);
    }
    const QString relative = QUrl::fromPercentEncoding(path).mid(1);
    const QString file = fileFor(relative);
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        socket->write(statusLine(404) + headers + "Content-Length: 0\r\n\r\n");
        return;
    }
    // The files are named by their version: they never change under the same address.
    headers += "Content-Type: " + contentType(file) + "\r\nCache-Control: public, max-age=31536000, immutable\r\n";
    if (const FirstUseLibrary *library = firstUse(relative); library && query != QByteArrayView(kRunQuery)) {
        QUrl url = m_base.resolved(QUrl(relative));
        url.setQuery(kRunQuery);
        const QByteArray stub
            = QString::fromLatin1(kFirstUseScript)
                  .arg(QString::fromLatin1("\"%1\"").arg(url.toString(QUrl::FullyEncoded)), library->globals)
                  .toUtf8();
        headers += "Content-Length: " + QByteArray::number(stub.size()) + "\r\n\r\n";
        socket->write(statusLine(200) + headers + (head ? QByteArray() : stub));
        return;
    }
    const QByteArray body = head ? QByteArray() : f.readAll();
    headers += "Content-Length: " + QByteArray::number(f.size()) + "\r\n\r\n";
    socket->write(statusLine(200) + headers);
    if (!head)
        socket->write(body);
}
