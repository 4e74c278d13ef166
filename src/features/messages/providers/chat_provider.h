#pragma once
// The state of messaging: the user's conversations, the one open conversation with its messages,
// who is typing in it, and the operations that change them. Talks to the server through ApiService
// and listens to the live channel. One instance lives in each user's session scope.
//
// Where the plain rules would lose or repeat data, this state is stricter:
// - loads of older messages run one at a time; a page that arrives after the conversation was
//   closed or replaced is dropped;
// - a message that arrives on the channel while the conversation is loading is kept (merged into
//   the loaded list by its message_id);
// - reloads of the conversation list are coalesced: one request in flight and at most one queued
//   (rounds in a row start at least 250 ms apart), so a burst of events costs two requests and the
//   list still ends as the server's latest answer;
//   read marks are coalesced the same way;
// - after the channel comes back, the open conversation is joined again and its newest messages are
//   fetched and merged, so messages sent during the outage appear.
#include "core/json/json.h"
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <optional>

class ApiService;
class ChatSocketService;
class MessageListModel;
class QObject;

class ChatProvider : public Notifier {
    Q_OBJECT
public:
    // Uses the process-wide apiService() and chatSocketService().
    explicit ChatProvider(QObject *parent = nullptr);
    ChatProvider(ApiService &api, ChatSocketService &socket, QObject *parent = nullptr);
    ~ChatProvider() override;
    // Belongs to the signed-in user: lives in the session scope (provider<T>()).
    static constexpr bool kPerUser = true;

    // ---- state ----
    const QList<vjson::Object> &conversations() const { return m_conversations; }
    // Bumped every time the conversation list is replaced, so views can skip unchanged lists.
    quint64 conversationsRevision() const { return m_conversationsRevision; }
    // The conversation list's load, for the list's StateView: empty when the list is; a failure
    // keeps the last list.
    LoadState &listState() { return m_listState; }
    bool isLoading() const { return m_listState.isLoading(); }
    // The last failure of any operation (a list load, a send, a new conversation).
    const std::optional<QString> &error() const { return m_error; }
    std::optional<qint64> activeConversationId() const { return m_activeConversationId; }
    const std::optional<vjson::Object> &conversation() const { return m_conversation; }
    const QList<vjson::Object> &messages() const;
    // The same messages as a list model for the conversation view; owned by this object.
    MessageListModel *messageModel() const { return m_messages; }
    // The open conversation's first page (with its details), for the conversation's StateView; back
    // to idle when the conversation closes.
    LoadState &messagesState() { return m_messagesState; }
    bool isLoadingMessages() const { return m_messagesState.isLoading(); }
    QStringList typingNames() const { return m_typingNames; }
    // The unread messages of every conversation but the open one.
    int totalUnread() const;
    // The channel was asked for and is not connected: it dropped, or has not connected within a
    // few seconds. Screens show "Reconnecting…" meanwhile.
    bool isChannelDown() const { return m_channelDown; }
    bool isLoadingOlder() const { return m_olderInFlight; }
    bool hasOlderMessages() const { return m_hasOlder; }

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
    // Whether the user can see the open conversation: its window is the active one and not
    // minimised (true until a screen says otherwise). While not, its new messages stay unread and
    // are announced like any other; when it turns true they are marked read.
    void setConversationSeen(bool seen);
    bool isConversationSeen() const { return m_conversationSeen; }
    // The user signed out: the live channel, which speaks with the user's credentials, is closed.
    void endSession();
    // Failures reach the caller.
    QCoro::Task<QList<vjson::Object>> loadContacts();
    QCoro::Task<std::optional<qint64>> startDirect(QString targetKind, qint64 targetId);
    QCoro::Task<std::optional<qint64>> createSupportTicket(QString subject, QString message);

    // Drafts of the composer, per conversation, for as long as the user stays signed in, and across
    // a session the server ended until the same user signs in again (the session scope keeps them).
    QString draft(qint64 conversationId) const { return m_drafts.value(conversationId); }
    void setDraft(qint64 conversationId, const QString &text);
    QVariant unfinishedWork() const;
    void resumeUnfinishedWork(const QVariant &kept);

    // Counts of requests sent, for the benchmark and tests.
    int conversationListRequests() const { return m_conversationListRequests; }
    int readMarkRequests() const { return m_readMarkRequests; }

Q_SIGNALS:
    // A message arrived on the channel (any conversation); `active` when it is the open one and
    // the user sees it (it is marked read and needs no announcement).
    void messageArrived(qint64 conversationId, const vjson::Object &message, bool active);
    // A conversation-list load finished (internal: lets coalesced callers resume).
    void conversationListSettled();
    // A page of older messages is being fetched (the view shows a small spinner at the top).
    void olderLoadingChanged(bool loading);

private:
    // Adds the message a send answered with, when its conversation is still the open one.
    void appendSent(quint64 generation, const vjson::Value &answer);
    void registerListeners();
    void onMessageEvent(const vjson::Value &payload);
    void onTypingEvent(const vjson::Value &payload);
    void onChannelChanged();
    void setChannelDown(bool down);
    QCoro::Task<void> runConversationLoads();
    QCoro::Task<void> runReadMarks();
    QCoro::Task<void> catchUp(qint64 id, quint64 generation);
    // Posts a new conversation's request; the id of the conversation made, or none (error set).
    QCoro::Task<std::optional<qint64>> createConversation(QString address, vjson::Object request);
    QCoro::Task<std::optional<qint64>> finishCreation(vjson::Value body);
    void startDetachedLoad();
    bool canLoadOlder() const;
    void clearUnread(qint64 conversationId);
    void fail(const std::exception &e);

    ApiService &m_api;
    ChatSocketService &m_socket;

    QList<vjson::Object> m_conversations;
    quint64 m_conversationsRevision = 0;
    LoadState m_listState;
    std::optional<QString> m_error;
    std::optional<qint64> m_activeConversationId;
    std::optional<vjson::Object> m_conversation;
    MessageListModel *m_messages;
    LoadState m_messagesState;
    QStringList m_typingNames;
    bool m_listenersRegistered = false;
    bool m_conversationSeen = true;

    // Every open, close and replacement of the open conversation starts a new generation; answers
    // requested under an older one are dropped.
    quint64 m_generation = 0;
    bool m_olderInFlight = false;
    bool m_hasOlder = true;
    QElapsedTimer m_olderPause; // since the last failed page of older messages

    // Coalesced conversation-list loads: calls asked, runs started and finished (in call counts).
    quint64 m_listAsked = 0;
    quint64 m_listStarted = 0;
    quint64 m_listDone = 0;
    bool m_listRunning = false;
    QElapsedTimer m_listRoundClock; // since the last round started
    int m_conversationListRequests = 0;

    bool m_readRunning = false;
    bool m_readAgain = false;
    QElapsedTimer m_readRoundClock;
    int m_readMarkRequests = 0;

    bool m_channelConnected = false;
    bool m_channelEverConnected = false;
    bool m_channelDown = false;
    QTimer m_channelGrace;

    QHash<qint64, QString> m_drafts;
};
