#pragma once
// The courses in the signed-in user's language: the list of all courses, and one course with its
// ordered topics. One object for the whole run, made with the session state; it reads the user on
// every load. With nobody signed in, every load returns at once without a flag or a notification.
#include "core/models/course_model.h"
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class AuthProvider;

class CoursesProvider : public Notifier {
    Q_OBJECT
public:
    explicit CoursesProvider(AuthProvider &auth, QObject *parent = nullptr);

    static CoursesProvider *shared();

    const QList<Course> &courses() const { return m_courses; }
    // The course last loaded by loadCourseDetails; never cleared, so the previous one shows until
    // the next has arrived.
    const std::optional<Course> &currentCourse() const { return m_currentCourse; }
    const QList<CourseNode> &courseNodes() const { return m_courseNodes; }
    // True while loadCourses or loadCourseDetails runs.
    bool isLoading() const { return m_loadingCourses || m_loadingDetails; }
    bool isLoadingNodes() const { return m_loadingNodes; }
    const std::optional<QString> &error() const { return m_error; }
    // Grow by one whenever courses or courseNodes is replaced.
    quint64 coursesRevision() const { return m_coursesRevision; }
    quint64 nodesRevision() const { return m_nodesRevision; }

    // loadCourses as a LoadState, for the course grid's StateView (empty list: the empty state).
    LoadState &coursesState() { return m_coursesState; }

    QCoro::Task<void> loadCourses();
    QCoro::Task<void> loadCourseDetails(qint64 courseId);
    QCoro::Task<void> loadCourseNodes(qint64 courseId);

private:
    QPointer<AuthProvider> m_auth;
    QList<Course> m_courses;
    std::optional<Course> m_currentCourse;
    QList<CourseNode> m_courseNodes;
    bool m_loadingCourses = false;
    bool m_loadingDetails = false;
    bool m_loadingNodes = false;
    std::optional<QString> m_error;
    quint64 m_coursesRevision = 0;
    quint64 m_nodesRevision = 0;
    LoadState m_coursesState;
    // Overlapping loads of one kind: the one started last decides.
    LatestGuard m_coursesGuard;
    LatestGuard m_detailsGuard;
    LatestGuard m_nodesGuard;
};
