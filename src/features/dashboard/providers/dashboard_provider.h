#pragma once
// The student's home data: the dashboard summary and the AI progress analysis. One object for the
// whole run, made with the session state; it keeps its last summary and analysis across failed
// loads and across sign-out. With nobody signed in, every load returns at once and says nothing.
#include "core/models/dashboard_model.h"
#include "core/services/api_request.h"
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class AuthProvider;

namespace dashboard_requests {
ApiRequest summary(qint64 userId);
// `forceRefresh`: the server makes a new analysis instead of answering from its cache.
ApiRequest progressAnalysis(qint64 userId, bool forceRefresh);
} // namespace dashboard_requests

class DashboardProvider : public Notifier {
    Q_OBJECT
public:
    explicit DashboardProvider(AuthProvider &auth, QObject *parent = nullptr);

    // Belongs to the signed-in user: lives in the session scope (provider<T>()).
    static constexpr bool kPerUser = true;

    AuthProvider *auth() const;
    const std::optional<DashboardSummary> &summary() const { return m_summary; }
    const std::optional<ProgressAnalysis> &progressAnalysis() const { return m_analysis; }
    // Reads of the two loads' states: the summary load runs, or failed with this text; the
    // analysis load runs.
    bool isLoading() const { return m_load.isLoading(); }
    bool isLoadingAnalysis() const { return m_analysisLoad.isLoading(); }
    std::optional<QString> error() const;
    // Grows by one with every summary stored, so that a screen redraws its lists only when they changed.
    quint64 summaryRevision() const { return m_summaryRevision; }

    QList<Topic> currentTopics() const { return m_summary ? m_summary->currentTopics : QList<Topic>(); }
    QList<Topic> readyTopics() const { return m_summary ? m_summary->readyTopics : QList<Topic>(); }
    QList<Topic> reviewTopics() const { return m_summary ? m_summary->reviewTopics : QList<Topic>(); }
    QList<TestSession> testSessions() const { return m_summary ? m_summary->testSessions : QList<TestSession>(); }

    // The summary load as a LoadState, for a StateView.
    LoadState &loadState() { return m_load; }

    // Loads the summary; after a success the analysis follows without being awaited.
    QCoro::Task<void> loadDashboard();
    // Failures are silent: the previous analysis stays.
    QCoro::Task<void> loadProgressAnalysis(bool forceRefresh = false);
    QCoro::Task<void> refresh();
    // Stores a summary read by other means (a test, a benchmark) as a load would, and notifies.
    void setSummary(DashboardSummary summary);

private:
    QPointer<AuthProvider> m_auth;
    std::optional<DashboardSummary> m_summary;
    std::optional<ProgressAnalysis> m_analysis;
    quint64 m_summaryRevision = 0;
    LoadState m_load;
    // Its failures are not shown: the card keeps the previous analysis.
    LoadState m_analysisLoad;
};
