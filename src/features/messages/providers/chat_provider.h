#pragma once
// The state of messaging for one signed-in user, in parts that each say what changed:
// - conversations(): the conversation list (a keyed list model) and its coalesced reloads;
// - current(): the one open conversation with its messages, paging, read marks and typing;
// - channel(): whether the live channel is up;
// - drafts(): the composer's drafts.
// This object owns the parts, listens to the live channel and routes its events to them, and keeps
// the operations the screens call. One instance lives in each user's session scope.
//
// After the channel comes back, the open conversation is joined again and its newest messages are
// fetched and merged, so messages sent during the outage appear; the list is reloaded.
#include "core/json/json.h"
#include "core/services/api_request.h"
#include "core/state/load_state.h"
#include "features/messages/providers/chat_channel_state.h"
#include "features/messages/providers/chat_drafts.h"
#include "features/messages/providers/chat_records.h"
#include "features/messages/providers/conversation_store.h"
#include "features/messages/providers/open_conversation.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class ChatSocketService;
class ConversationListModel;
class MessageListModel;

class ChatProvider : public Notifier {
    Q_OBJECT
public:
    // Uses the process-wide chatSocketService(); requests go through sendRequest().
    explicit ChatProvider(QObject *parent = nullptr);
    ~ChatProvider() override;
    // Belongs to the signed-in user: lives in the session scope (provider<T>()).
    static constexpr bool kPerUser = true;

    // ---- the parts ----
    ConversationStore &conversationStore() { return *m_store; }
    OpenConversation &current() { return *m_current; }
    ChatChannelState &channel() { return *m_channel; }
    ChatDrafts &drafts() { return *m_drafts; }

    // ---- state ----
    const QList<chat::Conversation> &conversations() const { return m_store->conversations(); }
    ConversationListModel *conversationModel() const { return m_store->model(); }
    LoadState &listState() { return m_store->state(); }
    bool isLoading() const { return m_store->isLoading(); }
    // The last failure of any operation (a list load, a send, a new conversation).
    const std::optional<QString> &error() const { return m_error; }
    std::optional<qint64> activeConversationId() const { return m_current->id(); }
    const std::optional<chat::ConversationDetail> &conversation() const { return m_current->detail(); }
    const QList<chat::ChatMessage> &messages() const;
    MessageListModel *messageModel() const { return m_current->messages(); }
    LoadState &messagesState() { return m_current->state(); }
    bool isLoadingMessages() const { return m_current->isLoading(); }
    QStringList typingNames() const { return m_current->typingNames(); }
    // The unread messages of every conversation but the open one while the user sees it.
    int totalUnread() const;
    bool isChannelDown() const { return m_channel->isDown(); }
    bool isLoadingOlder() const { return m_current->isLoadingOlder(); }
    bool hasOlderMessages() const { return m_current->hasOlder(); }

    // ---- operations ----
    void ensureSocket();
    QCoro::Task<void> loadConversations();
    QCoro::Task<void> openConversation(qint64 id);
    QCoro::Task<bool> loadOlderMessages();
    QCoro::Task<void> markRead();
    QCoro::Task<bool> sendMessage(QString text);
    QCoro::Task<bool> sendAttachments(QStringList paths);
    void sendTyping(bool isTyping);
    void closeConversation();
    void setConversationSeen(bool seen);
    bool isConversationSeen() const { return m_current->isSeen(); }
    // The user signed out: the live channel, which speaks with the user's credentials, is closed.
    void endSession();
    // Failures reach the caller.
    QCoro::Task<QList<chat::Contact>> loadContacts();
    QCoro::Task<std::optional<qint64>> startDirect(QString targetKind, qint64 targetId);
    QCoro::Task<std::optional<qint64>> createSupportTicket(QString subject, QString message);

    QString draft(qint64 conversationId) const { return m_drafts->draft(conversationId); }
    void setDraft(qint64 conversationId, const QString &text) { m_drafts->setDraft(conversationId, text); }
    QVariant unfinishedWork() const { return m_drafts->unfinishedWork(); }
    void resumeUnfinishedWork(const QVariant &kept) { m_drafts->resume(kept); }

    // Counts of requests sent, for the benchmark and tests.
    int conversationListRequests() const { return m_store->requests(); }
    int readMarkRequests() const { return m_current->readMarkRequests(); }

Q_SIGNALS:
    // A message arrived on the channel (any conversation); `active` when it is the open one and
    // the user sees it (it is marked read and needs no announcement).
    void messageArrived(qint64 conversationId, const chat::ChatMessage &message, bool active);
    // totalUnread() may have changed.
    void unreadChanged();
    // A message was marked read on the channel by someone (views redraw their read marks).
    void readReceived();

private:
    void registerListeners();
    void onMessageEvent(const vjson::Value &payload);
    void onTypingEvent(const vjson::Value &payload);
    void onConnected(bool again);
    void startDetachedLoad();
    QCoro::Task<std::optional<qint64>> createConversation(ApiRequest request);
    void fail(const QString &error);

    ChatSocketService &m_socket;
    ConversationStore *m_store;
    OpenConversation *m_current;
    ChatChannelState *m_channel;
    ChatDrafts *m_drafts;
    std::optional<QString> m_error;
    bool m_listenersRegistered = false;
};
