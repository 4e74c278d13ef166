#include "bundle_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// How much of a file is read and queued at a time.
constexpr qint64 kChunkBytes = 64 * 1024;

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
    case 403:
        return "HTTP/1.1 403 Forbidden\r\n";
    case 404:
        return "HTTP/1.1 404 Not Found\r\n";
    case 405:
        return "HTTP/1.1 405 Method Not Allowed\r\n";
    default:
        return "HTTP/1.1 400 Bad Request\r\n";
    }
}

// The value of a header in a request head, or empty.
QByteArray headerValue(const QByteArray &head, QByteArrayView name)
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Compared in a time that does not depend on where the first difference is.
bool startsWithSecret(QByteArrayView text, QByteArrayView secret)
{
    if (text.size() < secret.size())
        return false;
    unsigned char differ = 0;
    for (qsizetype i = 0; i < secret.size(); ++i)
        differ |= static_cast<unsigned char>(text[i] ^ secret[i]);
    return differ == 0;
}

} // namespace

struct BundleServer::Connection {
    QTcpSocket *socket = nullptr;
    QByteArray buffer; // read, not yet answered; a request head at most
    std::unique_ptr<QFile> file; // the answer being sent
    qint64 left = 0; // of the file
    bool closing = false; // close once the answer is out
    QTimer idle;
};

BundleServer::BundleServer(QString root, QObject *parent) : QObject(parent), m_root(std::move(root)), m_server(this)
{
    m_canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    connect(&m_server, &QTcpServer::newConnection, this, &BundleServer::accept);
}

BundleServer::~BundleServer()
{
    // Connections still open would report their end into a half-destroyed server.
    m_server.close();
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        it.key()->disconnect(this);
        delete it.value();
    }
    m_connections.clear();
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        delete socket;
}

bool BundleServer::start()
{
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return false;
    // Unguessable for the run: only the engine, which is given the address, asks for anything.
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    const QByteArray secret = QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex();
    m_prefix = '/' + secret + '/';
    m_base = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(m_prefix)));
    return true;
}

void BundleServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_connections.size() >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The socket reads no more than one request head ahead of what is answered.
        socket->setReadBufferSize(kMaxHead);
        auto *c = new Connection;
        c->socket = socket;
        c->idle.setSingleShot(true);
        c->idle.setInterval(m_idleTimeoutMs);
        connect(&c->idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        c->idle.start();
        m_connections.insert(socket, c);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { serve(socket); });
        // Queued: a connection may end inside serve(), which must not see its state go.
        connect(
            socket, &QTcpSocket::disconnected, this,
            [this, socket] {
                delete m_connections.take(socket);
                socket->deleteLater();
            },
            Qt::QueuedConnection);
    }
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

qint64 BundleServer::heldBytes() const
{
    qint64 held = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        held += it.value()->buffer.size() + it.key()->bytesAvailable() + it.key()->bytesToWrite();
    return held;
}

void BundleServer::noteHeld() { m_peakHeld = std::max(m_peakHeld, heldBytes()); }

// One request at a time: the next head is read only once the answer before it has been handed to
// the system, and a file goes out a chunk at a time as the socket drains. Whatever a client sends
// (a thousand pipelined requests for MathJax), the server holds a request head and a send buffer.
void BundleServer::serve(QTcpSocket *socket)
{
    Connection *c = m_connections.value(socket);
    if (!c)
        return;
    for (;;) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (c->file && !sendMore(*c))
            break;
        if (socket->bytesToWrite() >= kSendBufferBytes)
            break;
        if (c->closing) {
            socket->disconnectFromHost();
            return;
        }
        if (c->buffer.size() <= kMaxHead)
            c->buffer += socket->read(kMaxHead + 4 - c->buffer.size());
        const qsizetype end = c->buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (c->buffer.size() > kMaxHead) {
                socket->abort();
                return;
            }
            break;
        }
        const QByteArray head = c->buffer.left(end);
        c->buffer.remove(0, end + 4);
        c->idle.start();
        respond(*c, head);
        noteHeld();
    }
    noteHeld();
}

// Queues the next chunks of the file while the send buffer has room; whether the file is all out.
bool BundleServer::sendMore(Connection &c)
{
    while (c.left > 0 && c.socket->bytesToWrite() < kSendBufferBytes) {
        const QByteArray chunk = c.file->read(std::min(kChunkBytes, c.left));
        if (chunk.isEmpty()) {
            // The file shrank or failed under us: the answer cannot be completed.
            c.socket->abort();
            return false;
        }
        c.socket->write(chunk);
        c.left -= chunk.size();
        c.idle.start();
        noteHeld();
    }
    if (c.left > 0)
        return false;
    c.file.reset();
    return true;
}

void BundleServer::respond(Connection &c, const QByteArray &head)
{
    QTcpSocket *socket = c.socket;
    const qsizetype lineEnd = head.indexOf("\r\n");
    const QList<QByteArray> requestLine = head.left(lineEnd < 0 ? head.size() : lineEnd).split(' ');
    if (requestLine.size() != 3) {
        socket->write(statusLine(400) + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        c.closing = true;
        return;
    }
    const QByteArray &method = requestLine[0];
    const QByteArray &target = requestLine[1];
    // Only the address the engine was given: a page that renamed its own host to 127.0.0.1 (DNS
    // rebinding) sends its own name here, and anyone else lacks the prefix.
    const QByteArray host = "127.0.0.1:" + QByteArray::number(m_server.serverPort());
    if (headerValue(head, "host") != host) {
        socket->write(statusLine(403) + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        c.closing = true;
        return;
    }
    if (!startsWithSecret(target, m_prefix)) {
        socket->write(statusLine(404) + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        c.closing = true;
        return;
    }
    const bool headOnly = method == "HEAD";
    QByteArray headers
        = "Access-Control-Allow-Origin: *\r\nTiming-Allow-Origin: *\r\nX-Content-Type-Options: nosniff\r\n";
    if (method != "GET" && !headOnly) {
        socket->write(statusLine(405) + headers + "Allow: GET, HEAD\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    QByteArray path = target.mid(m_prefix.size());
    QByteArray query;
    if (const qsizetype q = path.indexOf('?'); q >= 0) {
        query = path.mid(q + 1);
        path.truncate(q);
    }
    const QString relative = QUrl::fromPercentEncoding(path);
    const QString file = fileFor(relative);
    auto f = std::make_unique<QFile>(file);
    if (file.isEmpty() || !f->open(QIODevice::ReadOnly)) {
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
        socket->write(statusLine(200) + headers + (headOnly ? QByteArray() : stub));
        return;
    }
    headers += "Content-Length: " + QByteArray::number(f->size()) + "\r\n\r\n";
    socket->write(statusLine(200) + headers);
    if (!headOnly) {
        c.left = f->size();
        c.file = std::move(f);
    }
}
