#pragma once
// The courses in the signed-in user's language: the list of all courses, and one course with its
// ordered topics. One object for the whole run, made with the session state; it reads the user on
// every load. With nobody signed in, every load returns at once without a flag or a notification.
#include "core/models/course_model.h"
#include "core/services/api_request.h"
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class AuthProvider;

// Every request asks in the user's language ("language" in the query).
namespace course_requests {
ApiRequest list(const QString &language);
ApiRequest course(qint64 courseId, const QString &language);
ApiRequest nodes(qint64 courseId, const QString &language);
} // namespace course_requests

class CoursesProvider : public Notifier {
    Q_OBJECT
public:
    explicit CoursesProvider(AuthProvider &auth, QObject *parent = nullptr);

    // Belongs to the signed-in user: lives in the session scope (provider<T>()).
    static constexpr bool kPerUser = true;

    const QList<Course> &courses() const { return m_courses; }
    // The course last loaded by loadCourseDetails. It stays while the next one loads, and goes, with
    // its nodes, when a load of the course page fails: a page must never take it for its own.
    const std::optional<Course> &currentCourse() const { return m_currentCourse; }
    const QList<CourseNode> &courseNodes() const { return m_courseNodes; }
    // Reads of the three load states: loadCourses or loadCourseDetails runs; loadCourseNodes runs;
    // the text of a failed load (the course page's first, then the list's, then the nodes').
    bool isLoading() const { return m_coursesState.isLoading() || m_detailsState.isLoading(); }
    bool isLoadingNodes() const { return m_nodesState.isLoading(); }
    std::optional<QString> error() const;
    // Grow by one whenever courses or courseNodes is replaced.
    quint64 coursesRevision() const { return m_coursesRevision; }
    quint64 nodesRevision() const { return m_nodesRevision; }

    // loadCourses as a LoadState, for the course grid's StateView (empty list: the empty state).
    LoadState &coursesState() { return m_coursesState; }
    // loadCourseDetails with the nodes it loads after the course, for the course page: ready when
    // the course asked for is held (a failure of its nodes fails it too), else empty.
    LoadState &detailsState() { return m_detailsState; }
    // loadCourseNodes alone, for the list of topics inside the course page (empty: no topics); a
    // failure drops the nodes held.
    LoadState &nodesState() { return m_nodesState; }

    QCoro::Task<void> loadCourses();
    QCoro::Task<void> loadCourseDetails(qint64 courseId);
    QCoro::Task<void> loadCourseNodes(qint64 courseId);

private:
    // The course's answer, then its nodes (while it is still the course asked for last).
    QCoro::Task<std::optional<Course>> fetchCourseAndNodes(qint64 courseId, QString language);
    void clearCourse();

    QPointer<AuthProvider> m_auth;
    QList<Course> m_courses;
    std::optional<Course> m_currentCourse;
    QList<CourseNode> m_courseNodes;
    quint64 m_coursesRevision = 0;
    quint64 m_nodesRevision = 0;
    LoadState m_coursesState;
    LoadState m_detailsState;
    LoadState m_nodesState;
    std::optional<qint64> m_courseAsked; // by the latest loadCourseDetails
};
