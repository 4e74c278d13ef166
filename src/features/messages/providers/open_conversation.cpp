#include "features/messages/providers/open_conversation.h"

#include "core/services/chat_socket_service.h"
#include "core/state/detached.h"
#include "features/messages/providers/chat_requests.h"
#include "features/messages/providers/message_list_model.h"

#include <QCoroTimer>
#include <QPointer>

#include <utility>

namespace {

// Rounds of read marks that follow one another start at least this far apart.
constexpr qint64 kReadRoundSpacingMs = 250;
// A catch-up goes back at most this many pages to meet the messages shown.
constexpr int kCatchUpPages = 5;

struct FirstPage {
    chat::ConversationDetail detail;
    QList<chat::ChatMessage> messages;
};

QCoro::Task<FirstPage> fetchFirstPage(qint64 id)
{
    // Both requests leave now; the answers are taken in order.
    QCoro::Task<vjson::Value> detailRequest = sendRequest(chat_requests::conversation(id));
    QCoro::Task<vjson::Value> messagesRequest = sendRequest(chat_requests::messages(id));
    FirstPage page;
    page.detail = chat_answers::detail(co_await std::move(detailRequest));
    page.messages = chat_answers::messages(co_await std::move(messagesRequest));
    co_return page;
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

OpenConversation::OpenConversation(ChatSocketService &socket, QObject *parent)
    : QObject(parent), m_socket(socket), m_messages(new MessageListModel(this))
{
    m_messages->setOlderPager([this] { return canLoadOlder(); },
                              [this] { startDetached(loadOlder(), this, QStringLiteral("Loading older messages")); });
    QObject::connect(m_messages, &QAbstractItemModel::rowsInserted, this,
                     [this](const QModelIndex &, int first, int last) { Q_EMIT messagesInserted(last - first + 1); });
}

bool OpenConversation::canLoadOlder() const
{
    return m_id && !isLoading() && !m_messages->isEmpty() && !m_olderInFlight && m_hasOlder
        && (!m_olderPause.isValid() || m_olderPause.hasExpired(kOlderRetryPauseMs));
}

void OpenConversation::setSeen(bool seen)
{
    if (seen == m_seen)
        return;
    m_seen = seen;
    if (seen && m_id && !isLoading())
        startDetached(markRead(), this, QStringLiteral("Marking read"));
    Q_EMIT seenChanged(seen);
}

QCoro::Task<void> OpenConversation::open(qint64 id)
{
    QPointer<OpenConversation> guard(this);
    const quint64 generation = ++m_generation;
    const bool typed = !m_typingNames.isEmpty();
    m_id = id;
    m_messages->clear();
    m_typingNames.clear();
    m_olderInFlight = false;
    m_hasOlder = true;
    m_olderPause.invalidate();
    Q_EMIT opened(id);
    if (typed)
        Q_EMIT typingChanged(id);

    m_socket.joinConversation(id);

    // An empty conversation is still shown: its list, with the composer under it.
    const bool applied = co_await m_state.run(fetchFirstPage(id), [this](FirstPage page) {
        m_detail = std::move(page.detail);
        QList<chat::ChatMessage> rows = std::move(page.messages);
        m_hasOlder = !rows.isEmpty();
        // Messages that came on the channel while the answers were on their way are kept: the ones
        // the page does not hold follow it.
        if (!m_messages->isEmpty()) {
            QSet<QString> inPage;
            for (const chat::ChatMessage &m : rows)
                inPage.insert(m.key);
            for (int i = 0; i < m_messages->size(); ++i)
                if (!inPage.contains(m_messages->keyAt(i)))
                    rows.append(m_messages->at(i));
        }
        m_messages->replace(std::move(rows));
        Q_EMIT detailChanged();
        return true;
    });
    if (!guard || generation != m_generation)
        co_return;
    if (applied)
        co_await markRead();
    else if (m_state.phase() == LoadState::Phase::failed)
        Q_EMIT failed(m_state.error());
}

void OpenConversation::close()
{
    if (m_id)
        m_socket.leaveConversation(*m_id);
    ++m_generation;
    if (m_olderInFlight) {
        m_olderInFlight = false;
        Q_EMIT olderLoadingChanged(false);
    }
    const bool wasOpen = m_id.has_value();
    m_id.reset();
    m_detail.reset();
    m_messages->clear();
    m_typingNames.clear();
    m_state.reset();
    if (wasOpen)
        Q_EMIT opened(std::nullopt);
    Q_EMIT detailChanged();
}

QCoro::Task<bool> OpenConversation::loadOlder()
{
    if (!m_id || m_messages->isEmpty())
        co_return false;
    if (m_olderInFlight)
        co_return false; // one page at a time: a second call would ask for the same page
    if (!m_messages->at(0).hasId())
        co_return false; // nothing to page from
    const ApiRequest request = chat_requests::messages(*m_id, m_messages->at(0).idText());
    const quint64 generation = m_generation;
    QPointer<OpenConversation> guard(this);
    m_olderInFlight = true;
    Q_EMIT olderLoadingChanged(true);

    bool failed = false;
    QList<chat::ChatMessage> rows;
    try {
        rows = chat_answers::messages(co_await sendRequest(request));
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
    if (rows.isEmpty()) {
        m_hasOlder = false;
        co_return false;
    }
    if (m_messages->prepend(std::move(rows)) == 0) {
        m_hasOlder = false; // the server gave known messages again: asking once more would loop
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> OpenConversation::markRead()
{
    // Coalesced: while a mark is on its way, later calls only ask for one more round, which marks
    // whatever is newest by then.
    if (!m_seen)
        co_return; // nobody sees it: setSeen(true) marks it
    if (m_readRunning) {
        m_readAgain = true;
        co_return;
    }
    m_readRunning = true;
    QPointer<OpenConversation> guard(this);
    bool followUp = false;
    do {
        if (followUp && m_readRoundClock.isValid() && !m_readRoundClock.hasExpired(kReadRoundSpacingMs)) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(kReadRoundSpacingMs - m_readRoundClock.elapsed()));
            if (!guard)
                co_return;
        }
        followUp = true;
        m_readRoundClock.start();
        m_readAgain = false;
        if (!m_id || m_messages->isEmpty())
            break;
        const chat::ChatMessage &newest = m_messages->at(m_messages->size() - 1);
        if (!newest.hasId())
            break;
        const qint64 id = *m_id;
        const vjson::Value messageId = newest.id;
        ++m_readMarkRequests;
        try {
            co_await sendRequest(chat_requests::markRead(id, messageId));
            if (!guard)
                co_return;
            if (const std::optional<qint64> n = chat::strictInteger(&messageId))
                m_socket.markRead(id, *n);
            Q_EMIT readMarked(id);
        } catch (...) {
            if (!guard)
                co_return;
        }
    } while (m_readAgain);
    m_readRunning = false;
}

QCoro::Task<void> OpenConversation::catchUp()
{
    if (!m_id || isLoading())
        co_return;
    const qint64 id = *m_id;
    const quint64 generation = m_generation;
    QPointer<OpenConversation> guard(this);
    const auto known = [this](const QList<chat::ChatMessage> &page) {
        for (const chat::ChatMessage &m : page)
            if (m_messages->contains(m.key))
                return true;
        return false;
    };
    try {
        QList<chat::ChatMessage> page = chat_answers::messages(co_await sendRequest(chat_requests::messages(id)));
        if (!guard || generation != m_generation)
            co_return;
        // More than a page may have been written during the outage: go back until the pages meet
        // what is shown, a few pages at most.
        for (int pages = 1; pages < kCatchUpPages && !page.isEmpty() && !m_messages->isEmpty() && !known(page);
             ++pages) {
            if (!page.front().hasId())
                break;
            QList<chat::ChatMessage> rows
                = chat_answers::messages(co_await sendRequest(chat_requests::messages(id, page.front().idText())));
            if (!guard || generation != m_generation)
                co_return;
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
        if (added > 0)
            startDetached(markRead(), this, QStringLiteral("Marking read"));
    } catch (...) {
        // The next reconnect or reopening tries again.
    }
}

QCoro::Task<bool> OpenConversation::send(QString text)
{
    const QString trimmed = text.trimmed();
    if (!m_id || trimmed.isEmpty())
        co_return false;
    ApiRequest request = chat_requests::send(*m_id, trimmed);
    co_return co_await sendAndAppend(std::move(request));
}

QCoro::Task<bool> OpenConversation::sendFiles(QStringList paths)
{
    if (!m_id || paths.isEmpty())
        co_return false;
    ApiRequest request = chat_requests::upload(*m_id, std::move(paths));
    co_return co_await sendAndAppend(std::move(request));
}

QCoro::Task<bool> OpenConversation::sendAndAppend(ApiRequest request)
{
    const quint64 generation = m_generation;
    QPointer<OpenConversation> guard(this);
    std::exception_ptr failure;
    try {
        const vjson::Value body = co_await sendRequest(std::move(request));
        if (!guard)
            co_return false;
        appendSent(generation, chat_answers::sentMessage(body));
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard)
        Q_EMIT failed(failureText(failure));
    co_return false;
}

void OpenConversation::appendSent(quint64 generation, std::optional<chat::ChatMessage> message)
{
    // The answer's message joins the list only while the same conversation is still open.
    if (generation == m_generation && message)
        m_messages->append(std::move(*message));
}

bool OpenConversation::receive(chat::ChatMessage message)
{
    const bool added = m_messages->append(std::move(message)); // nothing is added when it is known
    // Marked read only while the user can see it; otherwise when the window comes back.
    if (m_seen)
        startDetached(markRead(), this, QStringLiteral("Marking read"));
    return added;
}

void OpenConversation::setTyping(const QString &name, bool typing)
{
    if (!m_id)
        return;
    if (typing) {
        if (m_typingNames.contains(name))
            return;
        m_typingNames.append(name);
    } else if (m_typingNames.removeAll(name) == 0) {
        return;
    }
    Q_EMIT typingChanged(*m_id);
}
