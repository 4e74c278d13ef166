#pragma once
// The live chat channel: one Socket.IO connection to the server origin that carries the messaging
// events (new messages, typing, read marks, presence). Callbacks registered with on() outlive every
// connection: they keep receiving events from each later socket, after reconnections and after a
// new connect().
#include "core/json/json.h"
#include "core/socketio/socketio_backoff.h"
#include "core/state/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QTimer>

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

    // After the server refused a handshake the channel asks the REST interface about the session
    // and opens again with the credentials that answer leaves (the first try comes after this
    // delay, later ones after growing delays). Tests shorten it.
    void setReauthDelayForTesting(int ms) { m_reauthBackoff = socketio::Backoff(ms, ms * 8, 0.0); }

private:
    void onRefused(socketio::Client *refused);
    QCoro::Task<void> reauthorize(QPointer<socketio::Client> refused);
    void emitEvent(std::string_view name, vjson::Object payload, bool expendable = false);
    void dispatch(std::string_view name, const vjson::Value &payload);

    QPointer<socketio::Client> m_socket;
    bool m_isConnected = false;
    // Handshake refusals in a row that the REST interface did not confirm as the end of the
    // session; a few are tried again, then the channel stays closed until the next connect().
    socketio::Backoff m_reauthBackoff{1000, 30000, 0.5};
    int m_refusalsInARow = 0;
    QTimer m_reauthTimer;
    QPointer<socketio::Client> m_refusedSocket;
    // A deque per event: callbacks added while an event is being delivered never move the ones
    // being called. std::less<> lets the hot path look names up without building a string.
    std::map<std::string, std::deque<Callback>, std::less<>> m_listeners;
};

// The process-wide channel, created at first use and owned by the application object.
ChatSocketService &chatSocketService();
