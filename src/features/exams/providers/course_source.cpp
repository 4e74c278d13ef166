/*
 * Adapts the shared course list to the CourseSource interface: data and loading come from
 * course_list, while the notifier passed in relays changes and decides whether the list is used at
 * all.
 */
#include "features/exams/providers/course_source.h"

#include "features/courses/export/course_list.h"

SharedCourseSource::SharedCourseSource(Notifier *courses, QObject *parent) : CourseSource(parent), m_courses(courses)
{
    if (courses)
        connect(courses, &Notifier::changed, this, &SharedCourseSource::notifyListeners);
}

QList<CourseChoice> SharedCourseSource::courseChoices() const
{
    QList<CourseChoice> out;
    // The QPointer turns null when the notifier is destroyed, so this covers that case as well as
    // a null argument.
    if (!m_courses)
        return out;
    for (const course_list::Entry &c : course_list::entries())
        out.append({c.courseId, c.courseName});
    return out;
}

bool SharedCourseSource::isLoading() const { return m_courses && course_list::isLoading(); }

QCoro::Task<void> SharedCourseSource::loadCourses()
{
    if (!m_courses)
        co_return;
    QCoro::Task<void> load = course_list::load();
    co_await std::move(load);
}
