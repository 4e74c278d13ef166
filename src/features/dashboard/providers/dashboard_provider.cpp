#include "features/dashboard/providers/dashboard_provider.h"

#include "core/config/app_config.h"
#include "core/services/api_refusal.h"
#include "core/services/api_service.h"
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

DashboardProvider::DashboardProvider(AuthProvider &auth, QObject *parent) : Notifier(parent), m_auth(&auth) {}

std::optional<QString> DashboardProvider::error() const
{
    return m_load.phase() == LoadState::Phase::failed ? std::optional(m_load.error()) : std::nullopt;
}

QCoro::Task<void> DashboardProvider::loadDashboard()
{
    if (!m_auth || !m_auth->user())
        co_return;
    const qint64 userId = m_auth->user()->id;
    const LatestGuard::Ticket ticket = m_summaryGuard.next();
    const LatestGuard::Ticket viewTicket = m_load.begin();
    notifyListeners();

    QPointer<DashboardProvider> self(this);
    std::optional<DashboardSummary> summary;
    std::optional<QString> failure;
    try {
        const Value answer = co_await apiService().get(AppConfig::dashboardSummaryUrl(userId));
        api_refusal::throwIfRefused(answer); // a refusal is not an empty home
        summary = DashboardSummary::fromJson(objectAnswer(answer, "dashboard summary"));
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self || !m_summaryGuard.isCurrent(ticket))
        co_return;
    if (summary) {
        m_summary = std::move(summary);
        ++m_summaryRevision;
    }
    if (failure)
        m_load.fail(viewTicket, *failure);
    else
        m_load.finish(viewTicket, true);
    notifyListeners();
    if (!failure)
        startDetached(loadProgressAnalysis(), this, QStringLiteral("Progress analysis"));
}

QCoro::Task<void> DashboardProvider::loadProgressAnalysis(bool forceRefresh)
{
    if (!m_auth || !m_auth->user())
        co_return;
    const qint64 userId = m_auth->user()->id;
    const LatestGuard::Ticket ticket = m_analysisGuard.next();
    const LatestGuard::Ticket viewTicket = m_analysisLoad.begin();
    notifyListeners();

    QPointer<DashboardProvider> self(this);
    std::optional<ProgressAnalysis> analysis;
    try {
        QueryParams query;
        if (forceRefresh)
            query.append({QStringLiteral("force_refresh"), QStringLiteral("true")});
        const Value answer = co_await apiService().get(AppConfig::progressAnalysisUrl(userId), query);
        api_refusal::throwIfRefused(answer);
        analysis = ProgressAnalysis::fromJson(objectAnswer(answer, "progress analysis"));
    } catch (const std::exception &) {
        // The card keeps the previous analysis; nothing is reported, so the text is not kept.
    }
    if (!self || !m_analysisGuard.isCurrent(ticket))
        co_return;
    if (analysis) {
        m_analysis = std::move(analysis);
        m_analysisLoad.finish(viewTicket, true);
    } else {
        m_analysisLoad.fail(viewTicket, QString());
    }
    notifyListeners();
}

QCoro::Task<void> DashboardProvider::refresh() { co_await loadDashboard(); }

void DashboardProvider::setSummary(DashboardSummary summary)
{
    m_summary = std::move(summary);
    ++m_summaryRevision;
    m_load.finish(m_load.begin(), true);
    notifyListeners();
}
