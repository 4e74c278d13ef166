#pragma once
// The user's conversations: the keyed list model and its loads. A reload changes the rows by key
// (ConversationListModel), so the list on screen keeps its selection and scroll position; a read
// mark changes one row.
//
// Reloads are coalesced: one request in flight and at most one queued (rounds in a row start at
// least 250 ms apart), so a burst of events costs two requests and the list still ends as the
// server's latest answer. A failed reload keeps the list shown.
#include "core/state/load_state.h"
#include "features/messages/providers/conversation_list_model.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>

#include <optional>

class ConversationStore : public QObject {
    Q_OBJECT
public:
    explicit ConversationStore(QObject *parent = nullptr);

    ConversationListModel *model() const { return m_model; }
    const QList<chat::Conversation> &conversations() const { return m_model->rows(); }
    // The list's load, for the list's StateView: empty when the list is; a failure keeps the list.
    LoadState &state() { return m_state; }
    bool isLoading() const { return m_state.isLoading(); }
    // The unread messages of every conversation but `except`.
    int unreadExcept(std::optional<qint64> except) const;

    // Loads the list; calls made while a load runs share the next round. Resumes when a round that
    // started after the call has finished.
    QCoro::Task<void> load();
    // The server has a read mark for this conversation: its count drops to 0 without a reload.
    void clearUnread(qint64 conversationId);

    // Requests sent, for the benchmark and tests.
    int requests() const { return m_requests; }

    // Rounds of loads that follow one another start at least this far apart.
    static constexpr qint64 kRoundSpacingMs = 250;

Q_SIGNALS:
    // A round of loading starts (`error` of the chat state is cleared).
    void loadStarted();
    // A round finished; `error` is the failure's text, empty after a success.
    void loadFinished(const QString &error);
    // The unread counts may have changed (a row changed, came or went).
    void unreadChanged();

private:
    QCoro::Task<void> runLoads();

    ConversationListModel *m_model;
    LoadState m_state;
    // Calls asked, rounds started and finished (in call counts).
    quint64 m_asked = 0;
    quint64 m_started = 0;
    quint64 m_done = 0;
    bool m_running = false;
    QElapsedTimer m_roundClock; // since the last round started
    int m_requests = 0;
};
