#pragma once
// One Socket.IO connection to the default namespace over a WebSocket, on the thread's event loop.
// It speaks Engine.IO v4 / Socket.IO v5 and behaves like the reference JavaScript client where
// the protocol leaves a choice: automatic reconnection with growing delays, events emitted while
// disconnected kept and sent in order after the next connect, no reconnection after the server
// refused the namespace or closed it on purpose.
#include "core/json/json.h"
#include "core/socketio/socketio_backoff.h"
#include "core/socketio/socketio_codec.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringEncoder>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWebSocket;

namespace socketio {

struct ClientOptions {
    QUrl origin; // http(s)://host[:port]; ws(s) is derived from it
    QString path = QStringLiteral("/socket.io");
    vjson::Object auth; // sent with every CONNECT, also after reconnecting
    QList<QPair<QByteArray, QByteArray>> extraHeaders; // added to the WebSocket upgrade request
    bool reconnection = true;
    int reconnectionDelayMs = 1000;
    int reconnectionDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    int reconnectionAttempts = -1; // negative: no limit
    int connectTimeoutMs = 20000; // until the server's open packet arrives
    std::size_t maxBufferedEvents = 500; // events kept while disconnected; more drop the least useful
};

// What may go first when the buffer of a disconnected client is full.
enum class Retention {
    Normal, // dropped only when no expendable event is left in the buffer, oldest first
    Expendable, // stale once the moment has passed (typing indicators): dropped before anything else
};

class Client : public QObject {
    Q_OBJECT
public:
    // The payload may be moved from by the handler; it is not used after the call.
    using EventHandler = std::function<void(std::string_view name, vjson::Value &payload)>;

    explicit Client(ClientOptions options, QObject *parent = nullptr);
    ~Client() override;

    // Starts connecting; reconnects by itself afterwards until close().
    void open();
    // Leaves the namespace (when connected), closes the connection and stops reconnecting. Safe to
    // call from inside any of this object's signals or its event handler.
    void close();

    // Sends the event now when connected, otherwise keeps it for the next connect. The buffer is
    // bounded (maxBufferedEvents): when full, the oldest expendable event goes first, then the
    // oldest one; each offline spell logs its first drop and, on reconnecting, how many went.
    void sendEvent(std::string_view name, const vjson::Value &payload, Retention retention = Retention::Normal);
    std::size_t bufferedEventCount() const { return m_sendBuffer.size(); }

    void setEventHandler(EventHandler handler) { m_eventHandler = std::move(handler); }

    bool isConnected() const { return m_connected; }
    bool isActive() const { return m_active; } // open() called and not given up
    // A next attempt to connect waits for its delay.
    bool isReconnectScheduled() const { return m_reconnectTimer.isActive(); }
    // Pings of the server answered since this client was made: the heartbeat at work.
    int pingsAnswered() const { return m_pingsAnswered; }
    QUrl endpoint() const; // the WebSocket address, for logs and tests

Q_SIGNALS:
    void connected();
    // "io server disconnect", "io client disconnect", "ping timeout", "transport close",
    // "transport error" or "parse error", as the reference client names them.
    void disconnected(const QString &reason);
    // A failed attempt ("websocket error: ...", "timeout") or a refusal by the server.
    void connectError(const QString &message);

private:
    void startAttempt();
    void scheduleReconnect();
    void onTextMessage(const QString &text);
    void onTransportGone(bool isError);
    void failAttempt(const QString &message);
    void handleFrame(std::string_view frame);
    void handleOpen(std::string_view json);
    void handlePacket(std::string_view text);
    void deliverEvent(Packet &&packet);
    void onNamespaceConnected(const vjson::Value &data);
    void onConnectError(const vjson::Value &data);
    void closeConnection(const QString &reason, bool reconnect);
    void stopReconnecting();
    // Ends the current connection and forgets its state; the reconnection timer is left alone.
    void dropConnection(bool graceful);
    void releaseWebSocket(bool graceful);
    void sendFrame(std::string_view frame);
    void restartHeartbeatTimer();

    ClientOptions m_options;
    Backoff m_backoff;
    PacketDecoder m_decoder;
    EventHandler m_eventHandler;

    QWebSocket *m_ws = nullptr;
    QTimer m_heartbeatTimer;
    QTimer m_connectTimer;
    QTimer m_reconnectTimer;

    bool m_active = false; // between open() and close() or a refusal
    bool m_engineOpen = false; // the open packet of the current connection has arrived
    bool m_connected = false; // the namespace is connected
    int m_pingsAnswered = 0;
    int m_pingInterval = 25000;
    int m_pingTimeout = 20000;
    std::int64_t m_maxPayload = 0;
    struct Pending {
        std::string frame;
        std::string name; // for the log line when it is dropped
        Retention retention;
    };
    void bufferEvent(Pending pending);
    std::deque<Pending> m_sendBuffer; // events emitted while not connected
    std::size_t m_droppedWhileOffline = 0;
    std::vector<Packet> m_receiveBuffer; // events that arrived before the namespace connect
    QStringEncoder m_encoder;
    QByteArray m_utf8; // reused for every incoming frame
};

} // namespace socketio
