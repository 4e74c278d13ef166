#include "core/socketio/socketio_client.h"

#include "core/logging/log_categories.h"

#include <QCoreApplication>
#include <QNetworkRequest>
#include <QWebSocket>

#include <algorithm>
#include <utility>

namespace socketio {

namespace {

// A single message above this is refused by the WebSocket layer instead of filling the memory.
constexpr quint64 kMaxIncomingMessageBytes = 64ull * 1024 * 1024;
// Events that arrive before the namespace is connected wait for it, up to this many.
constexpr std::size_t kMaxEarlyEvents = 1000;
// A connection closed by us gets this long to finish its close handshake.
constexpr int kGracefulCloseMs = 3000;

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

Client::Client(ClientOptions options, QObject *parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_backoff(m_options.reconnectionDelayMs, m_options.reconnectionDelayMaxMs, m_options.randomizationFactor),
      m_encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
{
    m_heartbeatTimer.setSingleShot(true);
    m_connectTimer.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    QObject::connect(&m_heartbeatTimer, &QTimer::timeout, this,
                     [this] { closeConnection(QStringLiteral("ping timeout"), true); });
    QObject::connect(&m_connectTimer, &QTimer::timeout, this, [this] { failAttempt(QStringLiteral("timeout")); });
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, &Client::startAttempt);
}

Client::~Client()
{
    m_eventHandler = nullptr;
    if (m_connected)
        sendFrame(encodeDisconnect());
    releaseWebSocket(m_connected);
}

QUrl Client::endpoint() const
{
    QUrl url = m_options.origin;
    const QString scheme = url.scheme().toLower();
    url.setScheme(scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? QStringLiteral("wss")
                                                                                     : QStringLiteral("ws"));
    QString path = m_options.path;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1Char('/'));
    url.setQuery(QStringLiteral("EIO=4&transport=websocket"));
    url.setFragment(QString());
    return url;
}

void Client::open()
{
    if (m_active)
        return;
    m_active = true;
    m_backoff.reset();
    startAttempt();
}

void Client::close()
{
    stopReconnecting();
    const bool wasConnected = m_connected;
    if (m_connected)
        sendFrame(encodeDisconnect());
    dropConnection(true);
    if (wasConnected)
        Q_EMIT disconnected(QStringLiteral("io client disconnect"));
}

void Client::sendEvent(std::string_view name, const vjson::Value &payload, Retention retention)
{
    std::string frame = encodeEvent(name, payload);
    if (m_connected)
        sendFrame(frame);
    else
        bufferEvent({std::move(frame), std::string(name), retention});
}

void Client::bufferEvent(Pending pending)
{
    if (m_options.maxBufferedEvents == 0)
        return;
    if (m_sendBuffer.size() < m_options.maxBufferedEvents) {
        m_sendBuffer.push_back(std::move(pending));
        return;
    }
    // Full: the oldest expendable event goes; without one, a new expendable event is not kept;
    // otherwise the oldest event makes room.
    std::string dropped;
    const auto expendable = std::find_if(m_sendBuffer.begin(), m_sendBuffer.end(),
                                         [](const Pending &p) { return p.retention == Retention::Expendable; });
    if (expendable != m_sendBuffer.end()) {
        dropped = std::move(expendable->name);
        m_sendBuffer.erase(expendable);
        m_sendBuffer.push_back(std::move(pending));
    } else if (pending.retention == Retention::Expendable) {
        dropped = std::move(pending.name);
    } else {
        dropped = std::move(m_sendBuffer.front().name);
        m_sendBuffer.pop_front();
        m_sendBuffer.push_back(std::move(pending));
    }
    // Only names are logged: payloads may carry private text.
    if (++m_droppedWhileOffline == 1)
        qCWarning(lcSocket, "[socket] send buffer full (%zu events while disconnected); dropped a %s event",
                  m_sendBuffer.size(), dropped.c_str());
}

void Client::startAttempt()
{
    if (!m_active)
        return;
    dropConnection(false);

    m_ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_ws->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    QObject::connect(m_ws, &QWebSocket::textMessageReceived, this, &Client::onTextMessage);
    // Binary frames only ever carry attachments of binary packets, which are dropped, so they
    // are not even looked at.
    QObject::connect(m_ws, &QWebSocket::disconnected, this, [this] { onTransportGone(false); });
    QObject::connect(
        m_ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this](QAbstractSocket::SocketError e) { onTransportGone(e != QAbstractSocket::RemoteHostClosedError); });

    QNetworkRequest request(endpoint());
    for (const auto &[name, value] : std::as_const(m_options.extraHeaders))
        request.setRawHeader(name, value);
    if (m_options.connectTimeoutMs > 0)
        m_connectTimer.start(m_options.connectTimeoutMs);
    m_ws->open(request);
}

void Client::scheduleReconnect()
{
    if (!m_active || !m_options.reconnection || m_reconnectTimer.isActive())
        return;
    if (m_options.reconnectionAttempts >= 0 && m_backoff.attempts() >= m_options.reconnectionAttempts) {
        m_active = false; // gave up, as configured
        return;
    }
    m_reconnectTimer.start(m_backoff.nextDelayMs());
}

void Client::onTextMessage(const QString &text)
{
    // Encoded into one reused buffer: the receive path of a busy channel allocates nothing here.
    const qsizetype needed = m_encoder.requiredSpace(text.size());
    if (m_utf8.size() < needed)
        m_utf8.resize(needed);
    char *end = m_encoder.appendToBuffer(m_utf8.data(), text);
    handleFrame(std::string_view(m_utf8.constData(), std::size_t(end - m_utf8.constData())));
}

void Client::onTransportGone(bool isError)
{
    if (!m_engineOpen) {
        const QString detail = m_ws ? m_ws->errorString() : QString();
        failAttempt(detail.isEmpty() ? QStringLiteral("websocket error")
                                     : QStringLiteral("websocket error: ") + detail);
        return;
    }
    closeConnection(isError ? QStringLiteral("transport error") : QStringLiteral("transport close"), true);
}

void Client::failAttempt(const QString &message)
{
    dropConnection(false);
    Q_EMIT connectError(message);
    scheduleReconnect();
}

void Client::handleFrame(std::string_view frame)
{
    const auto engine = splitEngineFrame(frame);
    if (!engine) {
        qCWarning(lcSocket, "[socket] unreadable frame from the server; reconnecting");
        if (m_engineOpen)
            closeConnection(QStringLiteral("parse error"), true);
        else
            failAttempt(QStringLiteral("parse error"));
        return;
    }
    switch (engine->type) {
    case EngineType::Open:
        handleOpen(engine->data);
        break;
    case EngineType::Close:
        if (m_engineOpen)
            closeConnection(QStringLiteral("transport close"), true);
        else
            failAttempt(QStringLiteral("transport close"));
        break;
    case EngineType::Ping:
        if (m_engineOpen) {
            sendFrame(encodePong());
            ++m_pingsAnswered;
            restartHeartbeatTimer();
        }
        break;
    case EngineType::Message:
        if (m_engineOpen)
            handlePacket(engine->data);
        break;
    case EngineType::Pong:
    case EngineType::Upgrade:
    case EngineType::Noop:
        break;
    }
}

void Client::handleOpen(std::string_view json)
{
    if (m_engineOpen)
        return; // a second open packet changes nothing
    std::string error;
    const auto handshake = decodeHandshake(json, &error);
    if (!handshake) {
        qCWarning(lcSocket, "[socket] unreadable open packet (%s); reconnecting", error.c_str());
        failAttempt(QStringLiteral("parse error"));
        return;
    }
    m_connectTimer.stop();
    m_engineOpen = true;
    m_pingInterval = handshake->pingInterval;
    m_pingTimeout = handshake->pingTimeout;
    m_maxPayload = handshake->maxPayload;
    m_backoff.reset();
    restartHeartbeatTimer();
    sendFrame(encodeConnect(m_options.auth));
}

void Client::handlePacket(std::string_view text)
{
    std::string error;
    std::optional<Packet> packet = m_decoder.decode(text, &error);
    if (!packet) {
        qCWarning(lcSocket, "[socket] malformed packet from the server (%s); reconnecting", error.c_str());
        closeConnection(QStringLiteral("parse error"), true);
        return;
    }
    if (packet->nsp != "/")
        return; // only the default namespace is used
    switch (packet->type) {
    case PacketType::Connect:
        onNamespaceConnected(packet->data);
        break;
    case PacketType::Event:
        deliverEvent(std::move(*packet));
        break;
    case PacketType::Disconnect:
        closeConnection(QStringLiteral("io server disconnect"), false);
        break;
    case PacketType::ConnectError:
        onConnectError(packet->data);
        break;
    case PacketType::Ack: // no event of ours asks for an acknowledgement
    case PacketType::BinaryEvent: // binary attachments are not part of the channel
    case PacketType::BinaryAck:
        break;
    }
}

void Client::onNamespaceConnected(const vjson::Value &data)
{
    if (m_connected)
        return;
    const vjson::Value *sid = data.is_object() ? data.get_object().if_contains("sid") : nullptr;
    if (!sid || !sid->is_string()) {
        Q_EMIT connectError(QStringLiteral("the server speaks an older Socket.IO protocol"));
        return;
    }
    m_connected = true;
    if (m_droppedWhileOffline > 1)
        qCWarning(lcSocket, "[socket] %zu events were dropped while disconnected", m_droppedWhileOffline);
    m_droppedWhileOffline = 0;
    std::deque<Pending> pending = std::exchange(m_sendBuffer, {});
    for (const Pending &p : pending)
        sendFrame(p.frame);
    Q_EMIT connected();
    std::vector<Packet> early = std::exchange(m_receiveBuffer, {});
    for (Packet &p : early) {
        if (!m_connected)
            break; // a listener closed the connection
        deliverEvent(std::move(p));
    }
}

void Client::onConnectError(const vjson::Value &data)
{
    // The server refused this client: trying again with the same credentials cannot help.
    const QString message = fromUtf8(connectErrorText(data));
    const bool wasConnected = m_connected;
    stopReconnecting();
    dropConnection(false);
    if (wasConnected)
        Q_EMIT disconnected(QStringLiteral("io server disconnect"));
    Q_EMIT connectError(message);
}

void Client::deliverEvent(Packet &&packet)
{
    if (!m_connected) {
        if (m_receiveBuffer.size() < kMaxEarlyEvents)
            m_receiveBuffer.push_back(std::move(packet));
        return;
    }
    std::optional<Event> event = takeEvent(std::move(packet.data));
    if (event && m_eventHandler)
        m_eventHandler(event->name, event->payload);
}

void Client::closeConnection(const QString &reason, bool reconnect)
{
    const bool wasOpen = m_engineOpen;
    dropConnection(false);
    if (!reconnect)
        stopReconnecting();
    if (wasOpen)
        Q_EMIT disconnected(reason);
    if (reconnect) {
        m_backoff.reset();
        scheduleReconnect();
    }
}

void Client::stopReconnecting()
{
    m_active = false;
    m_reconnectTimer.stop();
}

void Client::dropConnection(bool graceful)
{
    m_heartbeatTimer.stop();
    m_connectTimer.stop();
    releaseWebSocket(graceful);
    m_engineOpen = false;
    m_connected = false;
    m_receiveBuffer.clear();
}

void Client::releaseWebSocket(bool graceful)
{
    if (!m_ws)
        return;
    QWebSocket *ws = std::exchange(m_ws, nullptr);
    QObject::disconnect(ws, nullptr, this, nullptr);
    // Never deleted on the spot: this may run inside one of the socket's own signals.
    if (graceful && ws->state() == QAbstractSocket::ConnectedState) {
        // The close handshake finishes on its own; the application owns the socket meanwhile so
        // that it outlives this client and still goes away at exit.
        ws->setParent(QCoreApplication::instance());
        QObject::connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
        QTimer::singleShot(kGracefulCloseMs, ws, &QObject::deleteLater);
        ws->close();
        return;
    }
    ws->setParent(nullptr);
    ws->abort();
    ws->deleteLater();
}

void Client::sendFrame(std::string_view frame)
{
    if (!m_ws)
        return;
    if (m_maxPayload > 0 && std::int64_t(frame.size()) > m_maxPayload) {
        // Only sizes are logged: the frame may carry credentials or private text.
        qCWarning(lcSocket, "[socket] dropped an outgoing packet of %zu bytes: the server accepts at most %lld",
                  frame.size(), static_cast<long long>(m_maxPayload));
        return;
    }
    m_ws->sendTextMessage(fromUtf8(frame));
}

void Client::restartHeartbeatTimer()
{
    // The server pings every pingInterval and waits pingTimeout for the answer; a ping that has
    // not come by then means the connection is gone even if TCP has not noticed.
    m_heartbeatTimer.start(m_pingInterval + m_pingTimeout);
}

} // namespace socketio
