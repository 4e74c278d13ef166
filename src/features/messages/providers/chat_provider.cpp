#include "features/messages/providers/chat_provider.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/services/api_service.h"
#include "core/services/chat_socket_service.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "features/messages/providers/chat_rules.h"
#include "features/messages/providers/message_list_model.h"

#include <QCoroSignal>
#include <QCoroTimer>

#include <exception>

namespace {

constexpr int kPageSize = 50;
// How long a channel may take to connect before the screens say it is reconnecting.
constexpr int kChannelGraceMs = 3000;
// Rounds of conversation-list loads that follow one another start at least this far apart, so a
// stream of events costs a few requests a second, not one per answer.
constexpr qint64 kListRoundSpacingMs = 250;
// After a failed page of older messages, scrolling asks again only after this pause.
constexpr qint64 kOlderRetryPauseMs = 3000;

QueryParams pageQuery() { return {{QStringLiteral("limit"), QString::number(kPageSize)}}; }

// The objects of a list under `key` of an answer, moved out of it. Elements that are not objects
// carry nothing the views can show and are left out.
QList<vjson::Object> takeObjects(vjson::Value &body, std::string_view key)
{
    QList<vjson::Object> out;
    if (!body.is_object())
        return out;
    const auto it = body.get_object().find(key);
    if (it == body.get_object().end() || !it->value().is_array())
        return out;
    vjson::Array &list = it->value().get_array();
    out.reserve(qsizetype(list.size()));
    for (vjson::Value &v : list)
        if (v.is_object())
            out.append(std::move(v.get_object()));
    return out;
}

// The conversations of a list answer; no "conversations" (absent or null) is an empty list. Any
// other value under it, or an answer that is not an object, is a fault of the server, not an empty
// list: it throws, so the list shown is kept.
QList<vjson::Object> conversationList(vjson::Value &body)
{
    const vjson::Value *list = body.is_object() ? vjson::find(body.get_object(), "conversations") : nullptr;
    if (body.is_object() && !list)
        return {};
    if (!list || !list->is_array())
        throw vjson::JsonError(std::string("\"conversations\" must be a list, got ")
                               + (list                   ? vjson::typeName(*list)
                                      : body.is_object() ? "nothing"
                                                         : vjson::typeName(body)));
    return takeObjects(body, "conversations");
}

QString failureText(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return errorText(ex);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

ChatProvider::ChatProvider(QObject *parent) : ChatProvider(apiService(), chatSocketService(), parent) {}

ChatProvider::ChatProvider(ApiService &api, ChatSocketService &socket, QObject *parent)
    : Notifier(parent), m_api(api), m_socket(socket), m_messages(new MessageListModel(this))
{
    m_messages->setOlderPager(
        [this] { return canLoadOlder(); },
        [this] { startDetached(loadOlderMessages(), this, QStringLiteral("Loading older messages")); });
    m_channelGrace.setSingleShot(true);
    m_channelGrace.setInterval(kChannelGraceMs);
    QObject::connect(&m_channelGrace, &QTimer::timeout, this, [this] {
        if (!m_socket.isConnected() && m_socket.hasSocket())
            setChannelDown(true);
    });
    QObject::connect(&m_socket, &Notifier::changed, this, &ChatProvider::onChannelChanged);
}

ChatProvider::~ChatProvider() = default;

const QList<vjson::Object> &ChatProvider::messages() const { return m_messages->rows(); }

int ChatProvider::totalUnread() const
{
    int total = 0;
    for (const vjson::Object &c : m_conversations) {
        const auto it = c.find("conversation_id");
        if (m_conversationSeen && m_activeConversationId && it != c.end()
            && chat::strictInteger(&it->value()) == m_activeConversationId)
            continue; // the user is reading it
        total += std::max(0, chat::unreadCount(c));
    }
    return total;
}

bool ChatProvider::canLoadOlder() const
{
    return m_activeConversationId && !isLoadingMessages() && !m_messages->isEmpty() && !m_olderInFlight && m_hasOlder
        && (!m_olderPause.isValid() || m_olderPause.hasExpired(kOlderRetryPauseMs));
}

void ChatProvider::setDraft(qint64 conversationId, const QString &text)
{
    if (text.isEmpty())
        m_drafts.remove(conversationId);
    else
        m_drafts.insert(conversationId, text);
}

QVariant ChatProvider::unfinishedWork() const
{
    return m_drafts.isEmpty() ? QVariant() : QVariant::fromValue(m_drafts);
}

void ChatProvider::resumeUnfinishedWork(const QVariant &kept)
{
    // Drafts typed since (none, as the provider is new) win over the kept ones.
    const QHash<qint64, QString> drafts = kept.value<QHash<qint64, QString>>();
    for (auto it = drafts.cbegin(); it != drafts.cend(); ++it)
        if (!m_drafts.contains(it.key()))
            m_drafts.insert(it.key(), it.value());
}

// ---- the channel ------------------------------------------------------------------------------

void ChatProvider::ensureSocket()
{
    if (!m_socket.isConnected()) {
        m_socket.connect();
        if (!m_channelGrace.isActive() && !m_channelDown)
            m_channelGrace.start();
    }
    if (m_listenersRegistered)
        return;
    m_listenersRegistered = true;
    registerListeners();
}

void ChatProvider::endSession()
{
    m_channelGrace.stop();
    m_socket.disconnect();
}

void ChatProvider::registerListeners()
{
    // The channel's listener table outlives any one provider (tests make several): each callback
    // checks that its provider still exists.
    const QPointer<ChatProvider> guard(this);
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
        if (guard)
            guard->notifyListeners();
    });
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
    const vjson::Object &message = inner ? *inner : outer;
    const std::optional<qint64> conversationId = chat::eventConversationId(message, &outer);
    if (!conversationId)
        return;
    const bool open = conversationId == m_activeConversationId;
    if (open) {
        m_messages->append(message); // nothing is added when the message is there already
        // Marked read only while the user can see it; otherwise when the window comes back.
        if (m_conversationSeen)
            startDetached(markRead(), this, QStringLiteral("Marking read"));
    }
    startDetachedLoad();
    notifyListeners();
    Q_EMIT messageArrived(*conversationId, message, open && m_conversationSeen);
}

void ChatProvider::onTypingEvent(const vjson::Value &payload)
{
    if (!payload.is_object())
        return;
    const vjson::Object &event = payload.get_object();
    const auto idIt = event.find("conversationId");
    const std::optional<qint64> id = idIt == event.end() ? std::nullopt : chat::integerOf(&idIt->value());
    if (!id || id != m_activeConversationId)
        return;
    QString name = AppLocalizations::current().get(u"someone");
    if (const vjson::Object *user = chat::objectAt(event, "user")) {
        const auto it = user->find("name");
        if (it != user->end() && !it->value().is_null())
            name = chat::textOf(&it->value());
    }
    const auto typingIt = event.find("isTyping");
    const bool typing = typingIt != event.end() && typingIt->value().is_bool() && typingIt->value().get_bool();
    if (typing) {
        if (!m_typingNames.contains(name))
            m_typingNames.append(name);
    } else {
        m_typingNames.removeAll(name);
    }
    notifyListeners();
}

void ChatProvider::onChannelChanged()
{
    const bool connected = m_socket.isConnected();
    if (connected == m_channelConnected)
        return;
    m_channelConnected = connected;
    if (!connected) {
        if (m_channelEverConnected)
            setChannelDown(true);
        return;
    }
    const bool reconnected = m_channelEverConnected;
    m_channelEverConnected = true;
    m_channelGrace.stop();
    setChannelDown(false);
    if (m_activeConversationId) {
        // The server forgot the rooms of the old connection.
        m_socket.joinConversation(*m_activeConversationId);
        if (reconnected && !isLoadingMessages())
            startDetached(catchUp(*m_activeConversationId, m_generation), this, QStringLiteral("Catching up"));
    }
    if (reconnected)
        startDetachedLoad();
}

void ChatProvider::setChannelDown(bool down)
{
    if (m_channelDown == down)
        return;
    m_channelDown = down;
    notifyListeners();
}

// ---- the conversation list ----------------------------------------------------------------------

void ChatProvider::startDetachedLoad()
{
    startDetached(loadConversations(), this, QStringLiteral("Loading conversations"));
}

QCoro::Task<void> ChatProvider::loadConversations()
{
    const quint64 ticket = ++m_listAsked;
    QPointer<ChatProvider> guard(this);
    if (!m_listRunning) {
        m_listRunning = true;
        startDetached(runConversationLoads(), this, QStringLiteral("Loading conversations"));
    }
    while (guard && m_listDone < ticket)
        co_await qCoro(this, &ChatProvider::conversationListSettled);
}

QCoro::Task<void> ChatProvider::runConversationLoads()
{
    QPointer<ChatProvider> guard(this);
    // Each round answers every call made before it started; calls made during a round share the
    // next one.
    bool followUp = false;
    while (m_listStarted < m_listAsked) {
        if (followUp && m_listRoundClock.isValid() && !m_listRoundClock.hasExpired(kListRoundSpacingMs)) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(kListRoundSpacingMs - m_listRoundClock.elapsed()));
            if (!guard)
                co_return;
        }
        followUp = true;
        m_listRoundClock.start();
        m_listStarted = m_listAsked;
        const LatestGuard::Ticket listTicket = m_listState.begin();
        m_error.reset();
        notifyListeners();
        ++m_conversationListRequests;
        std::exception_ptr failure;
        QList<vjson::Object> conversations;
        try {
            vjson::Value body = co_await m_api.get(AppConfig::chatConversationsUrl());
            conversations = conversationList(body);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!guard)
            co_return;
        if (failure) {
            // The list shown stays as it was; the failure is reported beside it.
            m_error = failureText(failure);
            m_listState.fail(listTicket, *m_error);
        } else {
            m_conversations = std::move(conversations);
            ++m_conversationsRevision;
            m_listState.finish(listTicket, !m_conversations.isEmpty());
        }
        m_listDone = m_listStarted;
        notifyListeners();
        Q_EMIT conversationListSettled();
    }
    m_listRunning = false;
}

// ---- the open conversation ----------------------------------------------------------------------

QCoro::Task<void> ChatProvider::openConversation(qint64 id)
{
    QPointer<ChatProvider> guard(this);
    const quint64 generation = ++m_generation;
    m_activeConversationId = id;
    m_messages->clear();
    m_typingNames.clear();
    const LatestGuard::Ticket messagesTicket = m_messagesState.begin();
    m_olderInFlight = false;
    m_hasOlder = true;
    m_olderPause.invalidate();
    notifyListeners();

    m_socket.joinConversation(id);

    bool failed = false;
    try {
        // Both requests leave now; the answers are taken in order.
        QCoro::Task<vjson::Value> detailRequest = m_api.get(AppConfig::chatConversationUrl(id));
        QCoro::Task<vjson::Value> messagesRequest = m_api.get(AppConfig::chatMessagesUrl(id), pageQuery());
        vjson::Value detail = co_await std::move(detailRequest);
        if (!guard || generation != m_generation)
            co_return;
        const vjson::Object *object
            = detail.is_object() ? chat::objectAt(detail.get_object(), "conversation") : nullptr;
        m_conversation = object ? *object : vjson::Object();
        vjson::Value body = co_await std::move(messagesRequest);
        if (!guard || generation != m_generation)
            co_return;
        QList<vjson::Object> rows = takeObjects(body, "messages");
        m_hasOlder = !rows.isEmpty();
        // Messages that came on the channel while the answers were on their way are kept: the
        // ones the page does not hold follow it.
        if (!m_messages->isEmpty()) {
            QSet<QString> inPage;
            for (const vjson::Object &m : rows)
                inPage.insert(chat::messageKey(m));
            for (int i = 0; i < m_messages->size(); ++i)
                if (!inPage.contains(m_messages->keyAt(i)))
                    rows.append(m_messages->at(i));
        }
        m_messages->replace(std::move(rows));
        co_await markRead();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!guard || generation != m_generation)
            co_return;
        m_error = failureText(failure);
        failed = true;
    }
    if (!guard || generation != m_generation)
        co_return;
    // An empty conversation is still shown: its list, with the composer under it.
    if (failed)
        m_messagesState.fail(messagesTicket, *m_error);
    else
        m_messagesState.finish(messagesTicket, true);
    notifyListeners();
}

QCoro::Task<bool> ChatProvider::loadOlderMessages()
{
    if (!m_activeConversationId || m_messages->isEmpty())
        co_return false;
    if (m_olderInFlight)
        co_return false; // one page at a time: a second call would ask for the same page
    const auto idIt = m_messages->at(0).find("message_id");
    if (idIt == m_messages->at(0).end() || idIt->value().is_null())
        co_return false; // nothing to page from
    const QString before = chat::textOf(&idIt->value());
    const qint64 id = *m_activeConversationId;
    const quint64 generation = m_generation;
    QPointer<ChatProvider> guard(this);
    m_olderInFlight = true;
    Q_EMIT olderLoadingChanged(true);

    QueryParams query = pageQuery();
    query.append({QStringLiteral("before"), before});
    bool failed = false;
    vjson::Value body;
    try {
        body = co_await m_api.get(AppConfig::chatMessagesUrl(id), query);
    } catch (...) {
        failed = true;
    }
    if (!guard || generation != m_generation)
        co_return false; // the conversation was closed or replaced meanwhile
    m_olderInFlight = false;
    Q_EMIT olderLoadingChanged(false);
    if (failed) {
        m_olderPause.start();
        co_return false;
    }
    QList<vjson::Object> rows = takeObjects(body, "messages");
    if (rows.isEmpty()) {
        m_hasOlder = false;
        co_return false;
    }
    const int added = m_messages->prepend(std::move(rows));
    if (added == 0) {
        m_hasOlder = false; // the server gave known messages again: asking once more would loop
        co_return false;
    }
    notifyListeners();
    co_return true;
}

QCoro::Task<void> ChatProvider::markRead()
{
    // Coalesced: while a mark is on its way, later calls only ask for one more round, which marks
    // whatever is newest by then.
    if (!m_conversationSeen)
        co_return; // nobody sees it: setConversationSeen(true) marks it
    if (m_readRunning) {
        m_readAgain = true;
        co_return;
    }
    m_readRunning = true;
    QPointer<ChatProvider> guard(this);
    bool followUp = false;
    do {
        if (followUp && m_readRoundClock.isValid() && !m_readRoundClock.hasExpired(kListRoundSpacingMs)) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(kListRoundSpacingMs - m_readRoundClock.elapsed()));
            if (!guard)
                co_return;
        }
        followUp = true;
        m_readRoundClock.start();
        m_readAgain = false;
        if (!m_activeConversationId || m_messages->isEmpty())
            break;
        const vjson::Object &newest = m_messages->at(m_messages->size() - 1);
        const auto it = newest.find("message_id");
        if (it == newest.end() || it->value().is_null())
            break;
        const qint64 id = *m_activeConversationId;
        const vjson::Value messageId = it->value();
        ++m_readMarkRequests;
        try {
            // Built before the await: g++ 12 cannot keep an initializer list in a coroutine frame.
            vjson::Object request;
            request["messageId"] = messageId;
            co_await m_api.post(AppConfig::chatReadUrl(id), vjson::Value(std::move(request)));
            if (!guard)
                co_return;
            if (const std::optional<qint64> n = chat::strictInteger(&messageId))
                m_socket.markRead(id, *n);
            clearUnread(id);
        } catch (...) {
            if (!guard)
                co_return;
        }
    } while (m_readAgain);
    m_readRunning = false;
}

void ChatProvider::clearUnread(qint64 conversationId)
{
    // The server has the mark; the list's count follows without waiting for the next reload.
    for (vjson::Object &c : m_conversations) {
        const auto it = c.find("conversation_id");
        if (it == c.end() || chat::strictInteger(&it->value()) != conversationId)
            continue;
        if (chat::unreadCount(c) != 0) {
            c["unread_count"] = 0;
            ++m_conversationsRevision;
            notifyListeners();
        }
        return;
    }
}

QCoro::Task<void> ChatProvider::catchUp(qint64 id, quint64 generation)
{
    QPointer<ChatProvider> guard(this);
    const auto known = [this](const QList<vjson::Object> &page) {
        for (const vjson::Object &m : page)
            if (m_messages->contains(chat::messageKey(m)))
                return true;
        return false;
    };
    try {
        vjson::Value body = co_await m_api.get(AppConfig::chatMessagesUrl(id), pageQuery());
        if (!guard || generation != m_generation)
            co_return;
        QList<vjson::Object> page = takeObjects(body, "messages");
        // More than a page may have been written during the outage: go back until the pages meet
        // what is shown, a few pages at most.
        for (int pages = 1; pages < 5 && !page.isEmpty() && !m_messages->isEmpty() && !known(page); ++pages) {
            const auto it = page.front().find("message_id");
            if (it == page.front().end())
                break;
            QueryParams query = pageQuery();
            query.append({QStringLiteral("before"), chat::textOf(&it->value())});
            vjson::Value older = co_await m_api.get(AppConfig::chatMessagesUrl(id), query);
            if (!guard || generation != m_generation)
                co_return;
            QList<vjson::Object> rows = takeObjects(older, "messages");
            if (rows.isEmpty())
                break;
            rows.append(std::move(page));
            page = std::move(rows);
        }
        if (page.isEmpty())
            co_return;
        int added = 0;
        if (!m_messages->isEmpty() && !known(page)) {
            // Still no overlap: show the newest messages rather than a list with a hole in it.
            m_messages->replace(std::move(page));
            m_hasOlder = true;
            added = m_messages->size();
        } else {
            added = m_messages->merge(std::move(page));
        }
        if (added > 0) {
            notifyListeners();
            startDetached(markRead(), this, QStringLiteral("Marking read"));
        }
    } catch (...) {
        // The next reconnect or reopening tries again.
    }
}

QCoro::Task<bool> ChatProvider::sendMessage(QString text)
{
    const QString trimmed = text.trimmed();
    if (!m_activeConversationId || trimmed.isEmpty())
        co_return false;
    const qint64 id = *m_activeConversationId;
    const quint64 generation = m_generation;
    QPointer<ChatProvider> guard(this);
    try {
        vjson::Object request;
        request["body"] = vjson::fromQString(trimmed);
        vjson::Value body = co_await m_api.post(AppConfig::chatMessagesUrl(id), vjson::Value(std::move(request)));
        if (!guard)
            co_return false;
        appendSent(generation, body);
        notifyListeners();
        startDetachedLoad();
        co_return true;
    } catch (const std::exception &e) {
        if (guard)
            fail(e);
    }
    co_return false;
}

void ChatProvider::appendSent(quint64 generation, const vjson::Value &answer)
{
    // The answer's message joins the list only while the same conversation is still open.
    if (generation == m_generation && answer.is_object())
        if (const vjson::Object *message = chat::objectAt(answer.get_object(), "message"))
            m_messages->append(*message);
}

QCoro::Task<bool> ChatProvider::sendAttachments(QStringList paths)
{
    if (!m_activeConversationId || paths.isEmpty())
        co_return false;
    const qint64 id = *m_activeConversationId;
    const quint64 generation = m_generation;
    QPointer<ChatProvider> guard(this);
    try {
        vjson::Value body = co_await m_api.postMultipart(AppConfig::chatAttachmentsUrl(id), {}, paths);
        if (!guard)
            co_return false;
        appendSent(generation, body);
        notifyListeners();
        co_return true;
    } catch (const std::exception &e) {
        if (guard)
            fail(e);
    }
    co_return false;
}

void ChatProvider::sendTyping(bool isTyping)
{
    if (m_activeConversationId)
        m_socket.sendTyping(*m_activeConversationId, isTyping);
}

void ChatProvider::setConversationSeen(bool seen)
{
    if (seen == m_conversationSeen)
        return;
    m_conversationSeen = seen;
    if (seen && m_activeConversationId && !isLoadingMessages())
        startDetached(markRead(), this, QStringLiteral("Marking read"));
    notifyListeners(); // the open conversation's unread count joins or leaves the total
}

void ChatProvider::closeConversation()
{
    if (m_activeConversationId)
        m_socket.leaveConversation(*m_activeConversationId);
    ++m_generation;
    if (m_olderInFlight) {
        m_olderInFlight = false;
        Q_EMIT olderLoadingChanged(false);
    }
    m_activeConversationId.reset();
    m_conversation.reset();
    m_messages->clear();
    m_typingNames.clear();
    m_messagesState.reset();
    notifyListeners();
}

// ---- contacts, direct conversations, support tickets -------------------------------------------

QCoro::Task<QList<vjson::Object>> ChatProvider::loadContacts()
{
    const vjson::Value body = co_await m_api.get(AppConfig::chatContactsUrl());
    if (!body.is_object())
        co_return {};
    const auto it = body.get_object().find("contacts");
    if (it == body.get_object().end())
        co_return {};
    co_return chat::contactList(it->value());
}

QCoro::Task<std::optional<qint64>> ChatProvider::startDirect(QString targetKind, qint64 targetId)
{
    vjson::Object request;
    request["targetKind"] = vjson::fromQString(targetKind);
    request["targetId"] = targetId;
    co_return co_await createConversation(AppConfig::chatDirectConversationUrl(), std::move(request));
}

QCoro::Task<std::optional<qint64>> ChatProvider::createSupportTicket(QString subject, QString message)
{
    vjson::Object request;
    request["subject"] = vjson::fromQString(subject);
    if (!message.isEmpty())
        request["message"] = vjson::fromQString(message);
    co_return co_await createConversation(AppConfig::chatSupportConversationUrl(), std::move(request));
}

QCoro::Task<std::optional<qint64>> ChatProvider::createConversation(QString address, vjson::Object request)
{
    QPointer<ChatProvider> guard(this);
    try {
        vjson::Value body = co_await m_api.post(std::move(address), vjson::Value(std::move(request)));
        if (!guard)
            co_return std::nullopt;
        co_return co_await finishCreation(std::move(body));
    } catch (const std::exception &e) {
        if (guard)
            fail(e);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> ChatProvider::finishCreation(vjson::Value body)
{
    vjson::Value id;
    if (body.is_object())
        if (const vjson::Object *conversation = chat::objectAt(body.get_object(), "conversation"))
            if (const auto it = conversation->find("conversation_id"); it != conversation->end())
                id = it->value();
    co_await loadConversations();
    co_return chat::integerOf(&id);
}

void ChatProvider::fail(const std::exception &e)
{
    m_error = errorText(e);
    notifyListeners();
}
