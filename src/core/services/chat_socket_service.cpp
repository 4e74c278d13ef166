#include "core/services/chat_socket_service.h"

#include "core/config/app_config.h"
#include "core/logging/log_categories.h"
#include "core/services/api_service.h"
#include "core/socketio/socketio_client.h"
#include "core/state/detached.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <array>
#include <exception>

namespace {

// The events the server sends on this channel; any other name is received and dropped.
constexpr std::array<std::string_view, 6> kIncomingEvents
    = {"chat:ready", "chat:message", "chat:typing", "chat:read", "chat:presence", "chat:conversation"};

bool isIncomingEvent(std::string_view name)
{
    return std::find(kIncomingEvents.begin(), kIncomingEvents.end(), name) != kIncomingEvents.end();
}

void logListenerFailure(std::string_view event, const char *what)
{
    qCWarning(lcSocket, "[socket] a listener of %.*s failed: %s", int(event.size()), event.data(), what);
}

} // namespace

// Refusals in a row after which the channel gives up until the next connect(): the REST interface
// keeps accepting the session while the channel keeps refusing it, so trying more cannot help.
constexpr int kMaxRefusalsInARow = 4;

ChatSocketService::ChatSocketService(QObject *parent) : Notifier(parent)
{
    m_reauthTimer.setSingleShot(true);
    QObject::connect(&m_reauthTimer, &QTimer::timeout, this, [this] {
        if (m_refusedSocket && m_refusedSocket == m_socket)
            startDetached(reauthorize(m_refusedSocket), this, QStringLiteral("Checking the session for the channel"));
    });
}

ChatSocketService::~ChatSocketService() { disconnect(); }

void ChatSocketService::connect()
{
    if (m_socket)
        disconnect();
    m_refusalsInARow = 0;
    m_reauthBackoff.reset();

    // The credentials are read once: this socket keeps them until it is replaced.
    const std::optional<QString> token = apiService().token();
    const std::optional<QString> cookie = apiService().cookie();

    socketio::ClientOptions options;
    options.origin = QUrl(AppConfig::serverOrigin())
                         .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    options.path = AppConfig::socketIoPath();
    if (token)
        options.auth.emplace("token", vjson::fromQString(*token));
    if (cookie)
        options.extraHeaders.append({QByteArrayLiteral("cookie"), cookie->toUtf8()});

    auto *socket = new socketio::Client(std::move(options), this);
    QObject::connect(socket, &socketio::Client::connected, this, [this] {
        m_refusalsInARow = 0;
        m_reauthBackoff.reset();
        m_isConnected = true;
        notifyListeners();
    });
    QObject::connect(socket, &socketio::Client::disconnected, this, [this] {
        m_isConnected = false;
        notifyListeners();
    });
    QObject::connect(socket, &socketio::Client::connectError, this, [this, socket](const QString &error) {
        qCDebug(lcSocket, "[socket] connect error: %s", qUtf8Printable(error));
        // A failed attempt is retried by the client itself; a refusal by the server is not.
        if (socket == m_socket && !socket->isActive())
            onRefused(socket);
    });
    socket->setEventHandler([this](std::string_view name, vjson::Value &payload) {
        if (isIncomingEvent(name))
            dispatch(name, payload);
    });
    m_socket = socket;
    socket->open();
}

void ChatSocketService::onRefused(socketio::Client *refused)
{
    // The credentials the socket was opened with were refused: the cookie may have gone stale while
    // the token still holds, or the server may have forgotten the session altogether. A REST call
    // tells the two apart: it renews the cookie from the token, or its final 401 ends the session
    // (ApiService reports it and the sign-out closes this channel).
    if (++m_refusalsInARow > kMaxRefusalsInARow) {
        qCWarning(lcSocket, "[socket] the server keeps refusing the channel; it stays closed");
        return;
    }
    m_refusedSocket = refused;
    m_reauthTimer.start(m_reauthBackoff.nextDelayMs());
}

QCoro::Task<void> ChatSocketService::reauthorize(QPointer<socketio::Client> refused)
{
    QPointer<ChatSocketService> self(this);
    // The answer speaks for the session it was asked under: after a sign-out or another sign-in
    // meanwhile it neither opens a channel nor keeps asking.
    const quint64 generation = apiService().sessionGeneration();
    bool confirmed = false;
    try {
        const vjson::Value answer = co_await apiService().get(AppConfig::appMeUrl());
        confirmed = answer.is_object() && vjson::isTrue(answer.get_object(), "success");
    } catch (const std::exception &e) {
        qCDebug(lcSocket, "[socket] session check failed: %s", e.what());
    }
    // Replaced or closed meanwhile (a sign-out among others): nothing left to do.
    if (!self || !refused || refused != m_socket || generation != apiService().sessionGeneration())
        co_return;
    if (confirmed) {
        const int refusals = m_refusalsInARow;
        connect(); // with the credentials the answer left
        m_refusalsInARow = refusals;
        co_return;
    }
    if (!apiService().token() && !apiService().cookie())
        co_return; // signed out: nothing to open the channel with
    // No answer (the server is away, say): ask again later, without counting it as a refusal.
    m_refusedSocket = refused;
    m_reauthTimer.start(m_reauthBackoff.nextDelayMs());
}

void ChatSocketService::disconnect()
{
    m_reauthTimer.stop();
    m_refusedSocket = nullptr;
    if (socketio::Client *socket = m_socket) {
        m_socket = nullptr;
        // After close() the client calls nothing of ours; it is deleted later because this may
        // run inside one of its own signals or event callbacks.
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->close();
        socket->deleteLater();
    }
    m_isConnected = false;
}

void ChatSocketService::dispose()
{
    disconnect();
    QObject::disconnect(this, &Notifier::changed, nullptr, nullptr);
}

void ChatSocketService::on(const QString &event, Callback callback)
{
    const QByteArray name = event.toUtf8();
    auto it = m_listeners.find(std::string_view(name.constData(), std::size_t(name.size())));
    if (it == m_listeners.end())
        it = m_listeners.emplace(name.toStdString(), std::deque<Callback>{}).first;
    it->second.push_back(std::move(callback));
}

void ChatSocketService::dispatch(std::string_view name, const vjson::Value &payload)
{
    const auto it = m_listeners.find(name);
    if (it == m_listeners.end())
        return;
    std::deque<Callback> &callbacks = it->second;
    // Callbacks registered while this event is delivered start with the next one.
    const std::size_t count = callbacks.size();
    for (std::size_t i = 0; i < count; ++i) {
        // An exception must not unwind into the event loop, where it would end the program;
        // the remaining listeners still get the event.
        try {
            callbacks[i](payload);
        } catch (const std::exception &e) {
            logListenerFailure(name, e.what());
        } catch (...) {
            logListenerFailure(name, "unknown exception");
        }
    }
}

void ChatSocketService::emitEvent(std::string_view name, vjson::Object payload, bool expendable)
{
    if (!m_socket)
        return; // nothing is sent before the first connect() or after disconnect()
    m_socket->sendEvent(name, vjson::Value(std::move(payload)),
                        expendable ? socketio::Retention::Expendable : socketio::Retention::Normal);
}

void ChatSocketService::joinConversation(qint64 conversationId)
{
    emitEvent("chat:join", {{"conversationId", conversationId}});
}

void ChatSocketService::leaveConversation(qint64 conversationId)
{
    emitEvent("chat:leave", {{"conversationId", conversationId}});
}

void ChatSocketService::markRead(qint64 conversationId, qint64 messageId)
{
    emitEvent("chat:read", {{"conversationId", conversationId}, {"messageId", messageId}});
}

void ChatSocketService::sendTyping(qint64 conversationId, bool isTyping)
{
    // A typing mark is stale once the moment has passed: first to go when the offline buffer is full.
    emitEvent("chat:typing", {{"conversationId", conversationId}, {"isTyping", isTyping}}, true);
}

ChatSocketService &chatSocketService()
{
    static QPointer<ChatSocketService> instance;
    if (!instance)
        instance = new ChatSocketService(QCoreApplication::instance());
    return *instance;
}
