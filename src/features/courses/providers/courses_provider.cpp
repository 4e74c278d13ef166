/*
 * Runs three loads, each through its own LoadState: an answer is checked for a refusal, stored by
 * an apply lambda, and judged by the bool that lambda returns. The course page's load contains the
 * nodes' load, so a nodes failure passes through both states. Revision counters rise as the two
 * lists are replaced, and m_courseAsked decides whether a late course answer still fetches nodes.
 */
#include "features/courses/providers/courses_provider.h"

#include "core/config/app_config.h"
#include "core/services/api_exception.h"
#include "core/services/api_refusal.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"

using namespace vjson;

namespace course_requests {

namespace {
QueryParams in(const QString &language) { return {{QStringLiteral("language"), language}}; }
} // namespace

ApiRequest list(const QString &language) { return ApiRequest::get(AppConfig::coursesUrl(), in(language)); }
ApiRequest course(qint64 courseId, const QString &language)
{
    return ApiRequest::get(AppConfig::courseDetailUrl(courseId), in(language));
}
ApiRequest nodes(qint64 courseId, const QString &language)
{
    return ApiRequest::get(AppConfig::courseNodesUrl(courseId), in(language));
}

} // namespace course_requests

CoursesProvider::CoursesProvider(AuthProvider &auth, QObject *parent) : Notifier(parent), m_auth(&auth)
{
    // Screens follow the provider: every step of the three loads is a change of it.
    for (LoadState *state : {&m_coursesState, &m_detailsState, &m_nodesState})
        connect(state, &Notifier::changed, this, [this] { notifyListeners(); });
}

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
    // The refusal check comes before the assignment, so a refused answer leaves m_courses and its
    // revision untouched; unlike the other two loads, this one passes no ClearOnFailure.
    auto apply = [this](Value answer) {
        api_refusal::throwIfRefused(answer); // a refusal is not "no courses"
        m_courses = course_model::listFrom<Course>(answer, "courses");
        ++m_coursesRevision;
        return !m_courses.isEmpty();
    };
    // Named, not a temporary of the awaited expression: g++ 12 destroys such temporaries twice.
    QCoro::Task<bool> loading
        = m_coursesState.run(sendRequest(course_requests::list(m_auth->user()->languageCode)), std::move(apply));
    co_await std::move(loading);
}

QCoro::Task<std::optional<Course>> CoursesProvider::fetchCourseAndNodes(qint64 courseId, QString language)
{
    // The provider may be destroyed while a request is awaited, so after each co_await its members
    // are reached through this pointer, and only once it tests non-null.
    QPointer<CoursesProvider> self(this);
    const Value answer = co_await sendRequest(course_requests::course(courseId, language));
    api_refusal::throwIfRefused(answer);
    // The body is the course itself; any other shape leaves the current course as it was.
    std::optional<Course> course;
    if (answer.is_object())
        course = Course::fromJson(answer.get_object());
    // A later page asked for another course: its own load fetches the nodes it shows.
    if (!self || self->m_courseAsked != courseId)
        co_return course;
    // loadCourseNodes leaves its failure in m_nodesState, so the phase is read after the wait and
    // the text thrown on; that fails the details load too.
    QCoro::Task<void> nodes = self->loadCourseNodes(courseId);
    co_await std::move(nodes);
    // The page shows a failure of its nodes as its own.
    if (self && self->m_nodesState.phase() == LoadState::Phase::failed)
        throw ApiException(self->m_nodesState.error());
    co_return course;
}

QCoro::Task<void> CoursesProvider::loadCourseDetails(qint64 courseId)
{
    if (!m_auth || !m_auth->user())
        co_return;
    // Set before the request goes out: if course 7 is asked for while 5 is loading, the answer for
    // 5 finds 7 here and does not fetch nodes.
    m_courseAsked = courseId;
    auto apply = [this, courseId](std::optional<Course> course) {
        if (course)
            m_currentCourse = std::move(course);
        // If 5 is held and the answer for 7 had no course in it, 5 stays and this gives false; a
        // reload of 5 in the same case gives true.
        return m_currentCourse && m_currentCourse->courseId == courseId;
    };
    QCoro::Task<bool> loading = m_detailsState.run(fetchCourseAndNodes(courseId, m_auth->user()->languageCode),
                                                   std::move(apply), ClearOnFailure{[this] { clearCourse(); }});
    co_await std::move(loading);
}

QCoro::Task<void> CoursesProvider::loadCourseNodes(qint64 courseId)
{
    if (!m_auth || !m_auth->user())
        co_return;
    auto apply = [this](Value answer) {
        api_refusal::throwIfRefused(answer);
        m_courseNodes = course_model::listFrom<CourseNode>(answer, "nodes");
        ++m_nodesRevision;
        return !m_courseNodes.isEmpty();
    };
    auto clear = [this] {
        m_courseNodes.clear();
        ++m_nodesRevision;
    };
    QCoro::Task<bool> loading
        = m_nodesState.run(sendRequest(course_requests::nodes(courseId, m_auth->user()->languageCode)),
                           std::move(apply), ClearOnFailure{std::move(clear)});
    co_await std::move(loading);
}

void CoursesProvider::clearCourse()
{
    m_currentCourse.reset();
    // After a nodes failure the list is already empty, so the revision does not rise a second time
    // for the same loss.
    if (!m_courseNodes.isEmpty()) {
        m_courseNodes.clear();
        ++m_nodesRevision;
    }
}
