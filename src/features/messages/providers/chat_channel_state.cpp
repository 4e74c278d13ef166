/*
 * Turns the socket's change notices into two signals, one for down or up and one for each new
 * connection. A lost connection counts as down at once, while a first connection gets the grace
 * time.
 */
#include "features/messages/providers/chat_channel_state.h"

#include "core/services/chat_socket_service.h"

ChatChannelState::ChatChannelState(ChatSocketService &socket, QObject *parent) : QObject(parent), m_socket(socket)
{
    m_grace.setSingleShot(true);
    m_grace.setInterval(kGraceMs);
    QObject::connect(&m_grace, &QTimer::timeout, this, [this] {
        if (!m_socket.isConnected() && m_socket.hasSocket())
            setDown(true);
    });
    QObject::connect(&m_socket, &Notifier::changed, this, &ChatChannelState::onSocketChanged);
}

void ChatChannelState::ensureConnected()
{
    if (m_socket.isConnected())
        return;
    m_socket.connect();
    // A running timer is not restarted: asked at 0 and again at 2 seconds, the channel still
    // counts as down at 3.
    if (!m_grace.isActive() && !m_down)
        m_grace.start();
}

void ChatChannelState::close()
{
    m_grace.stop();
    m_socket.disconnect();
}

void ChatChannelState::onSocketChanged()
{
    const bool up = m_socket.isConnected();
    if (up == m_connected)
        return;
    m_connected = up;
    if (!up) {
        if (m_everConnected)
            setDown(true);
        return;
    }
    // Read before the flag is set, so the first connection reports false and later ones true.
    const bool again = m_everConnected;
    m_everConnected = true;
    m_grace.stop();
    setDown(false);
    Q_EMIT connected(again);
}

void ChatChannelState::setDown(bool down)
{
    if (m_down == down)
        return;
    m_down = down;
    Q_EMIT stateChanged(down);
}
