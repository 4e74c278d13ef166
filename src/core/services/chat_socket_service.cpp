#include "core/services/chat_socket_service.h"

#include "core/config/app_config.h"
#include "core/logging/log_categories.h"
#include "core/services/api_service.h"
#include "core/socketio/socketio_client.h"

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

ChatSocketService::ChatSocketService(QObject *parent) : Notifier(parent) {}

ChatSocketService::~ChatSocketService() { disconnect(); }

void ChatSocketService::connect()
{
    if (m_socket)
        disconnect();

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
        m_isConnected = true;
        notifyListeners();
    });
    QObject::connect(socket, &socketio::Client::disconnected, this, [this] {
        m_isConnected = false;
        notifyListeners();
    });
    QObject::connect(socket, &socketio::Client::connectError, this, [](const QString &error) {
        qCDebug(lcSocket, "[socket] connect error: %s", qUtf8Printable(error));
    });
    socket->setEventHandler([this](std::string_view name, vjson::Value &payload) {
        if (isIncomingEvent(name))
            dispatch(name, payload);
    });
    m_socket = socket;
    socket->open();
}

void ChatSocketService::disconnect()
{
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
