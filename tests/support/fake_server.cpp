/*
 * Accepts loopback connections, cuts their bytes into HTTP requests and writes back scripted
 * answers. Each socket's readyRead leads to onReadable(), which buffers until a request is whole,
 * records it and passes it to answer(). answer() picks from the routes first, then from the queue,
 * and sends at once or after a delay. Everything runs through Qt signals and timers, so the
 * thread's event loop must be running.
 */
#include "support/fake_server.h"

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    // Absent and present-but-empty headers look the same here; hasHeader() tells them apart. With
    // duplicates the first one in wire order wins.
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &h : headers)
        names.append(h.first);
    return names;
}

FakeServer::FakeServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting sockets, so the loop takes them
        // until none is left.
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

FakeServer::~FakeServer() = default;

// Port 0 lets the system pick a free one, so port() and origin() are useful only after this
// returns true.
bool FakeServer::listen() { return m_server->listen(QHostAddress::LocalHost, 0); }
int FakeServer::port() const { return m_server->serverPort(); }
QString FakeServer::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void FakeServer::enqueue(ScriptedResponse response) { m_script.append(std::move(response)); }

void FakeServer::on(const QByteArray &method, const QByteArray &path, ScriptedResponse response)
{
    // Routes are keyed by the exact text of method and path, so "/api/courses" and
    // "/api/courses?language=en" are two routes. If both fit a request, answer() takes the one
    // added first.
    for (Route &route : m_routes)
        if (route.method == method && route.path == path) {
            route.answers.append(std::move(response));
            return;
        }
    m_routes.append({method, path, {std::move(response)}});
}

bool FakeServer::matches(const Route &route, const RecordedRequest &request)
{
    if (request.method != route.method)
        return false;
    if (route.path.contains('?'))
        return request.target == route.path;
    // A route without a query ignores the request's: "/api/courses" fits the target
    // "/api/courses?language=en" as well.
    const qsizetype query = request.target.indexOf('?');
    return (query < 0 ? request.target : request.target.left(query)) == route.path;
}

QList<RecordedRequest> FakeServer::requestsTo(const QByteArray &method, const QByteArray &path) const
{
    const Route route{method, path, {}};
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_requests)
        if (matches(route, r))
            out.append(r);
    return out;
}

ScriptedResponse FakeServer::json(int status, QByteArray body, QByteArray contentType)
{
    ScriptedResponse r;
    r.status = status;
    if (!contentType.isEmpty())
        r.headers.append({"Content-Type", contentType});
    r.body = std::move(body);
    return r;
}

// Open connections stay, and a delayed answer already scheduled is still sent.
void FakeServer::clear()
{
    m_routes.clear();
    m_script.clear();
    m_requests.clear();
}

void FakeServer::onReadable(QTcpSocket *socket)
{
    // Buffers per connection until a whole request (head plus Content-Length body) is in.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // One read may hold part of a request or several in a row. Each pass handles one whole
    // request; a break on missing data leaves the bytes in the buffer, and the next read parses
    // that request again from its start.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        // Splitting at the newline leaves a carriage return on the lines, which trimmed() removes.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        RecordedRequest req;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        req.method = requestLine.value(0);
        req.target = requestLine.value(1);
        qsizetype contentLength = 0;
        bool chunked = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            req.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
            if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0 && value.contains("chunked"))
                chunked = true;
        }
        qsizetype consumed = headEnd + 4;
        if (chunked) {
            // Decode a chunked body; wait for more data when it is incomplete.
            QByteArray body;
            qsizetype pos = consumed;
            bool complete = false;
            // Example: "5\r\nhello\r\n0\r\n\r\n" starting at p. The size line ends at p+1, the
            // data needs p+10 bytes in the buffer, and pos moves to p+10. There size 0 ends the
            // body, and consumed becomes p+15.
            for (;;) {
                const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
                if (lineEnd < 0)
                    break;
                bool ok = false;
                const qsizetype size = buffer.mid(pos, lineEnd - pos).trimmed().toLongLong(&ok, 16);
                if (!ok)
                    break;
                if (size == 0) {
                    if (buffer.size() < lineEnd + 4)
                        break;
                    pos = lineEnd + 4;
                    complete = true;
                    break;
                }
                if (buffer.size() < lineEnd + 2 + size + 2)
                    break;
                body += buffer.mid(lineEnd + 2, size);
                pos = lineEnd + 2 + size + 2;
            }
            if (!complete)
                break;
            req.body = body;
            consumed = pos;
        } else {
            // Without a Content-Length the length is 0, so the request is whole once its head is.
            if (buffer.size() < consumed + contentLength)
                break;
            req.body = buffer.mid(consumed, contentLength);
            consumed += contentLength;
        }
        buffer.remove(0, consumed);
        // Recorded before answering, so requests that get a delayed answer or none are listed too.
        m_requests.append(req);
        answer(socket, req);
    }
    socket->setProperty("buffer", buffer);
}

void FakeServer::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    // Takes answers from the front but leaves the last in place: A, B gives A, B, B and so on. The
    // list must not be empty; on() creates a route with one answer, and the queue is checked
    // below.
    auto next
        = [](QList<ScriptedResponse> &answers) { return answers.size() > 1 ? answers.takeFirst() : answers.first(); };
    // With no matching route and an empty queue, this default goes out: status 200 with an empty
    // body.
    ScriptedResponse r;
    const auto route = std::find_if(m_routes.begin(), m_routes.end(),
                                    [&](const Route &candidate) { return matches(candidate, request); });
    if (route != m_routes.end())
        r = next(route->answers);
    else if (!m_script.isEmpty())
        r = next(m_script);
    // The chosen answer has already been used up by now, and the socket stays open.
    if (r.hang)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " Scripted\r\n";
    for (const auto &[n, v] : r.headers)
        out += n + ": " + v + "\r\n";
    // Any value from 0 up replaces the real size: a 5-byte body with announcedLength 10 makes the
    // client expect 5 bytes that never come.
    out += "Content-Length: " + QByteArray::number(r.announcedLength >= 0 ? r.announcedLength : r.body.size())
        + "\r\n\r\n";
    out += r.body;
    // The socket deletes itself on disconnect, which can happen during the delay; the guard then
    // turns null and nothing is written. The bytes are captured by copy because this call has
    // returned by then.
    QPointer<QTcpSocket> guard(socket);
    auto send = [guard, out] {
        if (guard)
            guard->write(out);
    };
    if (r.delayMs > 0)
        QTimer::singleShot(r.delayMs, this, send);
    else
        send();
}
