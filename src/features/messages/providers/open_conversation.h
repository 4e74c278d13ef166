#pragma once
// The one conversation that is open: its details, its messages (a list model), paging to older
// messages, read marks and who is typing.
//
// Where the plain rules would lose or repeat data, this is stricter:
// - loads of older messages run one at a time; a page that arrives after the conversation was
//   closed or replaced is dropped;
// - a message that arrives on the channel while the conversation is loading is kept (merged into
//   the loaded list by its message_id);
// - read marks are coalesced: one in flight and at most one more round, which marks whatever is
//   newest by then;
// - catchUp() fetches the newest messages after an outage and merges them, going back a few pages
//   until they meet what is shown.
#include "core/services/api_request.h"
#include "core/state/load_state.h"
#include "features/messages/providers/chat_records.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <optional>

class ChatSocketService;
class MessageListModel;

class OpenConversation : public QObject {
    Q_OBJECT
public:
    explicit OpenConversation(ChatSocketService &socket, QObject *parent = nullptr);

    std::optional<qint64> id() const { return m_id; }
    // Kept from the conversation opened before until the new one's arrive; none after close().
    const std::optional<chat::ConversationDetail> &detail() const { return m_detail; }
    MessageListModel *messages() const { return m_messages; }
    // The first page (with the details), for the conversation's StateView; idle once closed.
    LoadState &state() { return m_state; }
    bool isLoading() const { return m_state.isLoading(); }
    QStringList typingNames() const { return m_typingNames; }
    bool isLoadingOlder() const { return m_olderInFlight; }
    bool hasOlder() const { return m_hasOlder; }
    // Whether the user can see the conversation (true until a screen says otherwise). While not,
    // its new messages stay unread; when it turns true they are marked read.
    bool isSeen() const { return m_seen; }
    void setSeen(bool seen);

    // Each opens, replaces or closes: answers requested before are dropped.
    QCoro::Task<void> open(qint64 id);
    void close();
    QCoro::Task<bool> loadOlder();
    QCoro::Task<void> markRead();
    // After the channel came back: the newest messages, merged.
    QCoro::Task<void> catchUp();
    // The trimmed text as a message of the open conversation; false (failed() with the reason) when
    // it could not be sent.
    QCoro::Task<bool> send(QString text);
    QCoro::Task<bool> sendFiles(QStringList paths);
    // A message of this conversation came on the channel; false when it was known.
    bool receive(chat::ChatMessage message);
    void setTyping(const QString &name, bool typing);

    int readMarkRequests() const { return m_readMarkRequests; }

    // After a failed page of older messages, scrolling asks again only after this pause.
    static constexpr qint64 kOlderRetryPauseMs = 3000;

Q_SIGNALS:
    // Another conversation was opened, or the open one closed (`id` none).
    void opened(std::optional<qint64> id);
    void detailChanged();
    // Messages joined the list (`count` of them): live, sent, a page, a catch-up.
    void messagesInserted(int count);
    void typingChanged(qint64 id);
    // A page of older messages is being fetched (the view shows a small spinner at the top).
    void olderLoadingChanged(bool loading);
    // The server has the read mark of this conversation.
    void readMarked(qint64 id);
    void seenChanged(bool seen);
    // A load or a send failed with this text.
    void failed(const QString &error);

private:
    bool canLoadOlder() const;
    // Sends a message (text or files) and adds the server's copy to the list.
    QCoro::Task<bool> sendAndAppend(ApiRequest request);
    void appendSent(quint64 generation, std::optional<chat::ChatMessage> message);

    ChatSocketService &m_socket;
    std::optional<qint64> m_id;
    std::optional<chat::ConversationDetail> m_detail;
    MessageListModel *m_messages;
    LoadState m_state;
    QStringList m_typingNames;
    bool m_seen = true;

    // Every open, close and replacement starts a new generation; answers requested under an older
    // one are dropped.
    quint64 m_generation = 0;
    bool m_olderInFlight = false;
    bool m_hasOlder = true;
    QElapsedTimer m_olderPause; // since the last failed page of older messages

    bool m_readRunning = false;
    bool m_readAgain = false;
    QElapsedTimer m_readRoundClock;
    int m_readMarkRequests = 0;
};
