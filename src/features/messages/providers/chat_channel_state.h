#pragma once
// Whether the live channel is up, as the screens show it: "down" once it dropped after having been
// connected, or when it has not connected within a few seconds of being asked for. Screens show
// "Reconnecting…" while it is down.
#include <QObject>
#include <QTimer>

class ChatSocketService;

class ChatChannelState : public QObject {
    Q_OBJECT
public:
    explicit ChatChannelState(ChatSocketService &socket, QObject *parent = nullptr);

    bool isDown() const { return m_down; }
    bool isConnected() const { return m_connected; }
    // Connects the channel when it is not, and starts the grace period after which a channel that
    // has not connected counts as down.
    void ensureConnected();
    // The user signed out: the channel, which speaks with the user's credentials, is closed.
    void close();

    // How long a channel may take to connect before it counts as down.
    static constexpr int kGraceMs = 3000;

Q_SIGNALS:
    void stateChanged(bool down);
    // The channel connected; `again` when it had been connected before (rooms and messages of the
    // outage must be caught up).
    void connected(bool again);

private:
    void onSocketChanged();
    void setDown(bool down);

    ChatSocketService &m_socket;
    bool m_connected = false;
    bool m_everConnected = false;
    bool m_down = false;
    QTimer m_grace;
};
