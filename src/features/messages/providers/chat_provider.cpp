/*
 * Joins the parts of messaging into one object: requests from the screens are passed down to the
 * parts, and the parts' signals are gathered into one general change notice. Events from the
 * socket arrive through listeners that ensureSocket() registers once; they update the open
 * conversation and reload the list from the server. Work started by an event runs detached, while
 * operations called by a screen return a task to await. Since the provider can be destroyed during
 * a request, coroutines that use it afterwards hold a guarded pointer.
 */
#include "features/messages/providers/chat_provider.h"

#include "core/localization/app_localizations.h"
#include "core/services/chat_socket_service.h"
#include "core/state/detached.h"
#include "features/messages/providers/chat_requests.h"
#include "features/messages/providers/chat_rules.h"
#include "features/messages/providers/message_list_model.h"

#include <QPointer>

#include <exception>

ChatProvider::ChatProvider(QObject *parent)
    : Notifier(parent),
      m_socket(chatSocketService()),
      m_store(new ConversationStore(this)),
      m_current(new OpenConversation(m_socket, this)),
      m_channel(new ChatChannelState(m_socket, this)),
      m_drafts(new ChatDrafts(this))
{
    // A new list load clears the last error, whichever operation it came from; a load that ends
    // without an error leaves the field untouched.
    connect(m_store, &ConversationStore::loadStarted, this, [this] {
        m_error.reset();
        notifyListeners();
    });
    connect(m_store, &ConversationStore::loadFinished, this, [this](const QString &error) {
        if (!error.isEmpty())
            m_error = error;
        notifyListeners();
    });
    connect(m_store, &ConversationStore::unreadChanged, this, &ChatProvider::unreadChanged);
    connect(m_current, &OpenConversation::opened, this, [this] {
        Q_EMIT unreadChanged(); // the open conversation's count leaves or joins the total
        notifyListeners();
    });
    connect(m_current, &OpenConversation::seenChanged, this, [this] {
        Q_EMIT unreadChanged();
        notifyListeners();
    });
    // Reading the open conversation also clears its count in the list, without waiting for the
    // list to be reloaded.
    connect(m_current, &OpenConversation::readMarked, m_store, &ConversationStore::clearUnread);
    // changed() stays for whoever wants "anything changed" (tests, the benchmark); screens listen to
    // the parts.
    const auto notify = [this] { notifyListeners(); };
    connect(m_current, &OpenConversation::detailChanged, this, notify);
    connect(m_current, &OpenConversation::messagesInserted, this, notify);
    connect(m_current, &OpenConversation::typingChanged, this, notify);
    connect(m_current, &OpenConversation::failed, this, &ChatProvider::fail);
    connect(m_channel, &ChatChannelState::stateChanged, this, notify);
    connect(m_channel, &ChatChannelState::connected, this, &ChatProvider::onConnected);
}

ChatProvider::~ChatProvider() = default;

const QList<chat::ChatMessage> &ChatProvider::messages() const { return m_current->messages()->rows(); }

int ChatProvider::totalUnread() const
{
    // The open conversation does not count while the user is reading it.
    return m_store->unreadExcept(m_current->isSeen() ? m_current->id() : std::nullopt);
}

void ChatProvider::fail(const QString &error)
{
    m_error = error;
    notifyListeners();
}

// ---- the channel ------------------------------------------------------------------------------

void ChatProvider::ensureSocket()
{
    m_channel->ensureConnected();
    // Screens may call this repeatedly. The connection is asked for each time, but the listeners
    // are added once per provider, as a second set would handle each event twice.
    if (m_listenersRegistered)
        return;
    m_listenersRegistered = true;
    registerListeners();
}

void ChatProvider::endSession() { m_channel->close(); }

void ChatProvider::registerListeners()
{
    // The channel's listener table outlives any one provider (tests make several): each callback
    // checks that its provider still exists.
    const QPointer<ChatProvider> guard(this);
    // Wraps a member function for the socket's table. The guard is copied into the callback, so an
    // event that comes after the provider is gone does nothing.
    const auto guarded = [guard](void (ChatProvider::*handler)(const vjson::Value &)) {
        return [guard, handler](const vjson::Value &payload) {
            if (!guard)
                return;
            // Payloads of any shape are ignored without a trace when they cannot be read.
            try {
                (guard.data()->*handler)(payload);
            } catch (...) {}
        };
    };
    m_socket.on(QStringLiteral("chat:message"), guarded(&ChatProvider::onMessageEvent));
    m_socket.on(QStringLiteral("chat:typing"), guarded(&ChatProvider::onTypingEvent));
    m_socket.on(QStringLiteral("chat:read"), [guard](const vjson::Value &) {
        if (guard) {
            Q_EMIT guard->readReceived();
            guard->notifyListeners();
        }
    });
    // The content of a presence event is not used; it only triggers a reload of the list.
    m_socket.on(QStringLiteral("chat:presence"), [guard](const vjson::Value &) {
        if (guard)
            guard->startDetachedLoad();
    });
}

void ChatProvider::onMessageEvent(const vjson::Value &payload)
{
    if (!payload.is_object())
        return;
    const vjson::Object &outer = payload.get_object();
    const vjson::Object *inner = chat::objectAt(outer, "message");
    // The message may sit under "message" or be the payload itself. The outer object is passed
    // along as well, so that the conversation's id can be looked up beside a nested message.
    const vjson::Object &object = inner ? *inner : outer;
    const std::optional<qint64> conversationId = chat::eventConversationId(object, &outer);
    if (!conversationId)
        return;
    chat::ChatMessage message = chat::ChatMessage::fromJson(object);
    // Without an open conversation the right side is empty and never equals the id. The message
    // then only causes the list reload and the signals.
    const bool open = conversationId == m_current->id();
    if (open)
        m_current->receive(message);
    startDetachedLoad();
    notifyListeners();
    // The last argument needs both conditions: a message for the open conversation still counts as
    // not active while the user does not see it.
    Q_EMIT messageArrived(*conversationId, message, open && m_current->isSeen());
}

void ChatProvider::onTypingEvent(const vjson::Value &payload)
{
    if (!payload.is_object())
        return;
    const vjson::Object &event = payload.get_object();
    const auto idIt = event.find("conversationId");
    const std::optional<qint64> id = idIt == event.end() ? std::nullopt : chat::integerOf(&idIt->value());
    // Typing is kept for the open conversation only; events for others, or without a readable id,
    // are dropped.
    if (!id || id != m_current->id())
        return;
    // The fallback name stays when the event has no user object, or the user's name is absent or
    // null.
    QString name = AppLocalizations::current().get(u"someone");
    if (const vjson::Object *user = chat::objectAt(event, "user")) {
        const auto it = user->find("name");
        if (it != user->end() && !it->value().is_null())
            name = chat::textOf(&it->value());
    }
    const auto typingIt = event.find("isTyping");
    // Only a real boolean true counts as typing; a missing field, or a value such as 1, is taken
    // as having stopped.
    m_current->setTyping(name, typingIt != event.end() && typingIt->value().is_bool() && typingIt->value().get_bool());
}

void ChatProvider::onConnected(bool again)
{
    if (const std::optional<qint64> id = m_current->id()) {
        // The server forgot the rooms of the old connection.
        m_socket.joinConversation(*id);
        // On the first connection there was no outage, so joining is enough. After a reconnect the
        // open conversation is caught up and, below, the list is reloaded even when no
        // conversation is open.
        if (again)
            startDetached(m_current->catchUp(), this, QStringLiteral("Catching up"));
    }
    if (again)
        startDetachedLoad();
}

// ---- the conversation list ----------------------------------------------------------------------

void ChatProvider::startDetachedLoad()
{
    startDetached(loadConversations(), this, QStringLiteral("Loading conversations"));
}

QCoro::Task<void> ChatProvider::loadConversations() { return m_store->load(); }

// ---- the open conversation ----------------------------------------------------------------------

QCoro::Task<void> ChatProvider::openConversation(qint64 id) { return m_current->open(id); }

QCoro::Task<bool> ChatProvider::loadOlderMessages() { return m_current->loadOlder(); }

QCoro::Task<void> ChatProvider::markRead() { return m_current->markRead(); }

QCoro::Task<bool> ChatProvider::sendMessage(QString text)
{
    // The provider may be gone when the send completes, so the reload needs the guard; the result
    // is a local and can be returned either way.
    QPointer<ChatProvider> guard(this);
    const bool sent = co_await m_current->send(std::move(text));
    if (guard && sent)
        startDetachedLoad(); // the list's last message and order follow the server
    co_return sent;
}

QCoro::Task<bool> ChatProvider::sendAttachments(QStringList paths) { return m_current->sendFiles(std::move(paths)); }

void ChatProvider::sendTyping(bool isTyping)
{
    // Without an open conversation there is nobody to tell, and the call does nothing.
    if (const std::optional<qint64> id = m_current->id())
        m_socket.sendTyping(*id, isTyping);
}

void ChatProvider::setConversationSeen(bool seen) { m_current->setSeen(seen); }

void ChatProvider::closeConversation() { m_current->close(); }

// ---- contacts, direct conversations, support tickets -------------------------------------------

QCoro::Task<QList<chat::Contact>> ChatProvider::loadContacts()
{
    // Nothing is caught here, so a failed request throws in the caller that awaits the task.
    co_return chat_answers::contacts(co_await sendRequest(chat_requests::contacts()));
}

QCoro::Task<std::optional<qint64>> ChatProvider::startDirect(QString targetKind, qint64 targetId)
{
    return createConversation(chat_requests::startDirect(targetKind, targetId));
}

QCoro::Task<std::optional<qint64>> ChatProvider::createSupportTicket(QString subject, QString message)
{
    return createConversation(chat_requests::supportTicket(subject, message));
}

// Shared by direct conversations and support tickets. A failed request is stored as the provider's
// error and returned as an empty id, so callers need no exception handling for it.
QCoro::Task<std::optional<qint64>> ChatProvider::createConversation(ApiRequest request)
{
    QPointer<ChatProvider> guard(this);
    std::optional<qint64> id;
    try {
        id = chat_answers::createdConversation(co_await sendRequest(std::move(request)));
    } catch (const std::exception &e) {
        if (guard)
            fail(errorText(e));
        co_return std::nullopt;
    }
    if (!guard)
        co_return std::nullopt;
    // The list is reloaded before the id is handed back, so the caller goes on only after that
    // load has ended. The id is a local of the coroutine and needs no further guard.
    co_await loadConversations();
    co_return id;
}
