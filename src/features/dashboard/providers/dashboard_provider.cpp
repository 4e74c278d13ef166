#include "features/dashboard/providers/dashboard_provider.h"

#include "core/config/app_config.h"
#include "core/services/api_refusal.h"
#include "core/session/auth_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"

using namespace vjson;

namespace {

const Object &objectAnswer(const Value &answer, const char *what)
{
    if (!answer.is_object())
        throw JsonError(std::string(what) + ": expected map, got " + typeName(answer));
    return answer.get_object();
}

} // namespace

namespace dashboard_requests {
ApiRequest summary(qint64 userId) { return ApiRequest::get(AppConfig::dashboardSummaryUrl(userId)); }
ApiRequest progressAnalysis(qint64 userId, bool forceRefresh)
{
    QueryParams query;
    if (forceRefresh)
        query.append({QStringLiteral("force_refresh"), QStringLiteral("true")});
    return ApiRequest::get(AppConfig::progressAnalysisUrl(userId), std::move(query));
}
} // namespace dashboard_requests

DashboardProvider::DashboardProvider(AuthProvider &auth, QObject *parent) : Notifier(parent), m_auth(&auth)
{
    // Screens follow the provider: every step of both loads is a change of it.
    for (LoadState *state : {&m_load, &m_analysisLoad})
        connect(state, &Notifier::changed, this, [this] { notifyListeners(); });
}

AuthProvider *DashboardProvider::auth() const { return m_auth; }

std::optional<QString> DashboardProvider::error() const
{
    return m_load.phase() == LoadState::Phase::failed ? std::optional(m_load.error()) : std::nullopt;
}

QCoro::Task<void> DashboardProvider::loadDashboard()
{
    if (!m_auth || !m_auth->user())
        co_return;
    auto apply = [this](Value answer) {
        api_refusal::throwIfRefused(answer); // a refusal is not an empty home
        m_summary = DashboardSummary::fromJson(objectAnswer(answer, "dashboard summary"));
        ++m_summaryRevision;
        return true; // an empty home is the cards' own empty states
    };
    QPointer<DashboardProvider> self(this);
    // Named, not a temporary of the awaited expression: g++ 12 destroys such temporaries twice.
    QCoro::Task<bool> loading
        = m_load.run(sendRequest(dashboard_requests::summary(m_auth->user()->id)), std::move(apply));
    const bool applied = co_await std::move(loading);
    if (applied && self)
        startDetached(loadProgressAnalysis(), this, QStringLiteral("Progress analysis"));
}

QCoro::Task<void> DashboardProvider::loadProgressAnalysis(bool forceRefresh)
{
    if (!m_auth || !m_auth->user())
        co_return;
    auto apply = [this](Value answer) {
        api_refusal::throwIfRefused(answer);
        m_analysis = ProgressAnalysis::fromJson(objectAnswer(answer, "progress analysis"));
        return true;
    };
    // A failure keeps the previous analysis on the card and is not reported.
    QCoro::Task<bool> loading = m_analysisLoad.run(
        sendRequest(dashboard_requests::progressAnalysis(m_auth->user()->id, forceRefresh)), std::move(apply));
    co_await std::move(loading);
}

QCoro::Task<void> DashboardProvider::refresh() { co_await loadDashboard(); }

void DashboardProvider::setSummary(DashboardSummary summary)
{
    m_summary = std::move(summary);
    ++m_summaryRevision;
    m_load.setLoaded(true);
}
