#pragma once
// The live chat channel: one Socket.IO connection to the server origin that carries the messaging
// events (new messages, typing, read marks, presence). Callbacks registered with on() outlive every
// connection: they keep receiving events from each later socket, after reconnections and after a
// new connect().
#include "core/json/json.h"
#include "core/state/notifier.h"

#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace socketio {
class Client;
}

class ChatSocketService : public Notifier {
    Q_OBJECT
public:
    using Callback = std::function<void(const vjson::Value &payload)>;

    explicit ChatSocketService(QObject *parent = nullptr);
    ~ChatSocketService() override;

    // Opens a new connection with the token and cookie ApiService holds now; an existing socket is
    // closed first, so two calls in a row leave one socket. These names hide QObject's connect and
    // disconnect inside this class: its own code spells QObject::connect.
    void connect();
    // Closes the socket, if any, without notifying.
    void disconnect();
    // disconnect(), then drops every listener of changed().
    void dispose();

    // Appends `callback` to the listeners of `event`; there is no way to remove one.
    void on(const QString &event, Callback callback);

    void joinConversation(qint64 conversationId);
    void leaveConversation(qint64 conversationId);
    void markRead(qint64 conversationId, qint64 messageId);
    void sendTyping(qint64 conversationId, bool isTyping);

    bool isConnected() const { return m_isConnected; }
    bool hasSocket() const { return !m_socket.isNull(); }

private:
    void emitEvent(std::string_view name, vjson::Object payload, bool expendable = false);
    void dispatch(std::string_view name, const vjson::Value &payload);

    QPointer<socketio::Client> m_socket;
    bool m_isConnected = false;
    // A deque per event: callbacks added while an event is being delivered never move the ones
    // being called. std::less<> lets the hot path look names up without building a string.
    std::map<std::string, std::deque<Callback>, std::less<>> m_listeners;
};

// The process-wide channel, created at first use and owned by the application object.
ChatSocketService &chatSocketService();
