#include "features/courses/providers/courses_provider.h"

#include "core/config/app_config.h"
#include "core/services/api_refusal.h"
#include "core/services/api_service.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"

using namespace vjson;

namespace {

QueryParams languageOf(const User &user) { return {{QStringLiteral("language"), user.languageCode}}; }

} // namespace

CoursesProvider::CoursesProvider(AuthProvider &auth, QObject *parent) : Notifier(parent), m_auth(&auth) {}

std::optional<QString> CoursesProvider::error() const
{
    for (const LoadState *state : {&m_detailsState, &m_coursesState, &m_nodesState})
        if (state->phase() == LoadState::Phase::failed)
            return state->error();
    return std::nullopt;
}

QCoro::Task<void> CoursesProvider::loadCourses()
{
    if (!m_auth || !m_auth->user())
        co_return;
    const QueryParams query = languageOf(*m_auth->user());
    const LatestGuard::Ticket ticket = m_coursesGuard.next();
    const LatestGuard::Ticket viewTicket = m_coursesState.begin();
    notifyListeners();

    QPointer<CoursesProvider> self(this);
    std::optional<QList<Course>> courses;
    std::optional<QString> failure;
    try {
        const Value answer = co_await apiService().get(AppConfig::coursesUrl(), query);
        api_refusal::throwIfRefused(answer); // a refusal is not "no courses"
        courses = course_model::listFrom<Course>(answer, "courses");
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self || !m_coursesGuard.isCurrent(ticket))
        co_return;
    if (courses) {
        m_courses = std::move(*courses);
        ++m_coursesRevision;
    }
    if (failure)
        m_coursesState.fail(viewTicket, *failure);
    else
        m_coursesState.finish(viewTicket, !m_courses.isEmpty());
    notifyListeners();
}

QCoro::Task<void> CoursesProvider::loadCourseDetails(qint64 courseId)
{
    if (!m_auth || !m_auth->user())
        co_return;
    const QueryParams query = languageOf(*m_auth->user());
    const LatestGuard::Ticket ticket = m_detailsGuard.next();
    const LatestGuard::Ticket viewTicket = m_detailsState.begin();
    notifyListeners();

    QPointer<CoursesProvider> self(this);
    std::optional<QString> failure;
    try {
        const Value answer = co_await apiService().get(AppConfig::courseDetailUrl(courseId), query);
        api_refusal::throwIfRefused(answer);
        // The body is the course itself; any other shape leaves the current course as it was.
        if (answer.is_object()) {
            Course course = Course::fromJson(answer.get_object());
            if (self && m_detailsGuard.isCurrent(ticket))
                m_currentCourse = std::move(course);
        }
        if (self && m_detailsGuard.isCurrent(ticket)) {
            co_await loadCourseNodes(courseId);
            // The page shows a failure of its nodes as its own.
            if (self && m_nodesState.phase() == LoadState::Phase::failed)
                failure = m_nodesState.error();
        }
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self || !m_detailsGuard.isCurrent(ticket))
        co_return;
    if (failure)
        m_detailsState.fail(viewTicket, *failure);
    else
        m_detailsState.finish(viewTicket, m_currentCourse && m_currentCourse->courseId == courseId);
    notifyListeners();
}

QCoro::Task<void> CoursesProvider::loadCourseNodes(qint64 courseId)
{
    if (!m_auth || !m_auth->user())
        co_return;
    const QueryParams query = languageOf(*m_auth->user());
    const LatestGuard::Ticket ticket = m_nodesGuard.next();
    const LatestGuard::Ticket viewTicket = m_nodesState.begin();
    notifyListeners();

    QPointer<CoursesProvider> self(this);
    std::optional<QList<CourseNode>> nodes;
    std::optional<QString> failure;
    try {
        const Value answer = co_await apiService().get(AppConfig::courseNodesUrl(courseId), query);
        api_refusal::throwIfRefused(answer);
        nodes = course_model::listFrom<CourseNode>(answer, "nodes");
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self || !m_nodesGuard.isCurrent(ticket))
        co_return;
    if (nodes) {
        m_courseNodes = std::move(*nodes);
        ++m_nodesRevision;
    }
    if (failure)
        m_nodesState.fail(viewTicket, *failure);
    else
        m_nodesState.finish(viewTicket, !m_courseNodes.isEmpty());
    notifyListeners();
}
