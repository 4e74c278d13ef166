/*
 * Turns calls to load() into numbered tickets and answers them in rounds, one request at a time. A
 * call takes a ticket, starts runLoads() if it is not running and waits until m_done reaches that
 * ticket, while runLoads() starts rounds as long as m_started lags behind m_asked. Changes to the
 * model's rows are passed on as unreadChanged.
 */
#include "features/messages/providers/conversation_store.h"

#include "core/state/detached.h"
#include "features/messages/providers/chat_requests.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QPointer>

ConversationStore::ConversationStore(QObject *parent) : QObject(parent), m_model(new ConversationListModel(this))
{
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(m_model, signal, this, &ConversationStore::unreadChanged);
    QObject::connect(m_model, &QAbstractItemModel::dataChanged, this, &ConversationStore::unreadChanged);
}

int ConversationStore::unreadExcept(std::optional<qint64> except) const
{
    int total = 0;
    for (const chat::Conversation &c : conversations())
        if (!except || c.id != except)
            total += std::max(0, c.unread);
    return total;
}

QCoro::Task<void> ConversationStore::load()
{
    const quint64 ticket = ++m_asked;
    QPointer<ConversationStore> guard(this);
    if (!m_running) {
        m_running = true;
        startDetached(runLoads(), this, QStringLiteral("Loading conversations"));
    }
    // The signal may come from a round that started before this call, so the ticket is checked
    // again after each wake-up.
    while (guard && m_done < ticket)
        co_await qCoro(this, &ConversationStore::loadFinished);
}

QCoro::Task<void> ConversationStore::runLoads()
{
    QPointer<ConversationStore> guard(this);
    // Each round answers every call made before it started; calls made during a round share the
    // next one.
    bool followUp = false;
    while (m_started < m_asked) {
        if (followUp && m_roundClock.isValid() && !m_roundClock.hasExpired(kRoundSpacingMs)) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(kRoundSpacingMs - m_roundClock.elapsed()));
            if (!guard)
                co_return;
        }
        followUp = true;
        m_roundClock.start();
        // Taken after the wait above, so calls made during it join this round. If two calls come
        // while the first round runs, m_asked is 3; the next round sets m_started to 3 and answers
        // both.
        m_started = m_asked;
        ++m_requests;
        Q_EMIT loadStarted();
        // The answer is read into records before anything is applied: a malformed one fails the
        // round and the list shown stays.
        const auto fetch = []() -> QCoro::Task<QList<chat::Conversation>> {
            co_return chat_answers::conversations(co_await sendRequest(chat_requests::conversations()));
        };
        const bool applied = co_await m_state.run(fetch(), [this](QList<chat::Conversation> list) {
            m_model->setConversations(std::move(list));
            return m_model->rowCount() > 0;
        });
        if (!guard)
            co_return;
        // Set before the signal, because woken callers compare it with their ticket, and set after
        // a failed round too, or they would go on waiting.
        m_done = m_started;
        Q_EMIT loadFinished(applied ? QString() : m_state.error());
    }
    m_running = false;
}

void ConversationStore::clearUnread(qint64 conversationId)
{
    const int row = m_model->rowOf(conversationId);
    if (row < 0 || m_model->at(row).unread == 0)
        return;
    chat::Conversation c = m_model->at(row);
    c.unread = 0;
    m_model->updateRow(std::move(c));
}
