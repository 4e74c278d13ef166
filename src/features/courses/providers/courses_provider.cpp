#include "features/courses/providers/courses_provider.h"

#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "features/auth/providers/auth_provider.h"
#include "features/dashboard/providers/session_provider.h"

using namespace vjson;

namespace {

QueryParams languageOf(const User &user) { return {{QStringLiteral("language"), user.languageCode}}; }

} // namespace

CoursesProvider::CoursesProvider(AuthProvider &auth, QObject *parent) : Notifier(parent), m_auth(&auth) {}

CoursesProvider *CoursesProvider::shared() { return sessionProvider<CoursesProvider>(); }

QCoro::Task<void> CoursesProvider::loadCourses()
{
    if (!m_auth || !m_auth->user())
        co_return;
    const QueryParams query = languageOf(*m_auth->user());
    const LatestGuard::Ticket ticket = m_coursesGuard.next();
    const LatestGuard::Ticket viewTicket = m_coursesState.begin();
    m_loadingCourses = true;
    m_error.reset();
    notifyListeners();

    QPointer<CoursesProvider> self(this);
    std::optional<QList<Course>> courses;
    std::optional<QString> failure;
    try {
        const Value answer = co_await apiService().get(AppConfig::coursesUrl(), query);
        courses = course_model::listFrom<Course>(answer, "courses");
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self || !m_coursesGuard.isCurrent(ticket))
        co_return;
    if (courses) {
        m_courses = std::move(*courses);
        ++m_coursesRevision;
    } else {
        m_error = failure;
    }
    m_loadingCourses = false;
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
    m_loadingDetails = true;
    m_error.reset();
    notifyListeners();

    QPointer<CoursesProvider> self(this);
    std::optional<QString> failure;
    try {
        const Value answer = co_await apiService().get(AppConfig::courseDetailUrl(courseId), query);
        // The body is the course itself; any other shape leaves the current course as it was.
        if (answer.is_object()) {
            Course course = Course::fromJson(answer.get_object());
            if (self && m_detailsGuard.isCurrent(ticket))
                m_currentCourse = std::move(course);
        }
        if (self && m_detailsGuard.isCurrent(ticket))
            co_await loadCourseNodes(courseId);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self || !m_detailsGuard.isCurrent(ticket))
        co_return;
    // A failure of the nodes (recorded by loadCourseNodes) stays too.
    if (failure)
        m_error = failure;
    m_loadingDetails = false;
    notifyListeners();
}

QCoro::Task<void> CoursesProvider::loadCourseNodes(qint64 courseId)
{
    if (!m_auth || !m_auth->user())
        co_return;
    const QueryParams query = languageOf(*m_auth->user());
    const LatestGuard::Ticket ticket = m_nodesGuard.next();
    m_loadingNodes = true;
    notifyListeners();

    QPointer<CoursesProvider> self(this);
    std::optional<QList<CourseNode>> nodes;
    std::optional<QString> failure;
    try {
        const Value answer = co_await apiService().get(AppConfig::courseNodesUrl(courseId), query);
        nodes = course_model::listFrom<CourseNode>(answer, "nodes");
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self || !m_nodesGuard.isCurrent(ticket))
        co_return;
    if (nodes) {
        m_courseNodes = std::move(*nodes);
        ++m_nodesRevision;
    } else {
        m_error = failure;
    }
    m_loadingNodes = false;
    notifyListeners();
}
