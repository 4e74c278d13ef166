#pragma once
// A loopback HTTP/1.1 server that answers from a per-test script and records every request as it
// arrived on the wire, header order included.
//
// The script is a plain queue, answered in the order requests arrive, and routes: answers for one
// method and path, matched first. Requests a screen sends together (a home that asks for its
// figures and its teachers at once) arrive in any order; their answers go on routes.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers; // in wire order, names as sent
    QByteArray body;

    QByteArray header(const QByteArray &name) const; // case-insensitive, empty when absent
    bool hasHeader(const QByteArray &name) const;
    QList<QByteArray> headerNames() const;
};

struct ScriptedResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // sent as given, after the status line
    QByteArray body;
    int delayMs = 0;
    bool hang = false; // never answer
    qint64 announcedLength = -1; // when set, sent as Content-Length in place of the body's size
};

class FakeServer : public QObject {
    Q_OBJECT
public:
    explicit FakeServer(QObject *parent = nullptr);
    ~FakeServer() override;

    bool listen();
    int port() const;
    QString origin() const;

    // Answers are used in order; when the script runs out, the last one repeats.
    void enqueue(ScriptedResponse response);
    // An answer for requests of `method` ("GET") to `path`: the target without its query
    // ("/api/courses"), or with it when `path` has one ("/api/courses?language=en"). Matched before
    // the queue; several answers on one route are used in order, the last one repeating.
    void on(const QByteArray &method, const QByteArray &path, ScriptedResponse response);
    static ScriptedResponse json(int status, QByteArray body,
                                 QByteArray contentType = QByteArrayLiteral("application/json"));

    const QList<RecordedRequest> &requests() const { return m_requests; }
    // The recorded requests of `method` to `path`, matched as on() matches them.
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QByteArray &path) const;
    // Forgets the queue, the routes and the recorded requests.
    void clear();

private:
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);

    struct Route {
        QByteArray method;
        QByteArray path;
        QList<ScriptedResponse> answers;
    };
    static bool matches(const Route &route, const RecordedRequest &request);

    QTcpServer *m_server;
    QList<Route> m_routes;
    QList<ScriptedResponse> m_script;
    QList<RecordedRequest> m_requests;
};
