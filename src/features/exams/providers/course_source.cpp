#include "features/exams/providers/course_source.h"

#include "features/courses/providers/courses_provider.h"

SharedCourseSource::SharedCourseSource(CoursesProvider *courses, QObject *parent)
    : CourseSource(parent), m_courses(courses)
{
    if (courses)
        connect(courses, &Notifier::changed, this, &SharedCourseSource::notifyListeners);
}

QList<CourseChoice> SharedCourseSource::courseChoices() const
{
    QList<CourseChoice> out;
    if (!m_courses)
        return out;
    for (const Course &c : m_courses->courses())
        out.append({c.courseId, c.courseName});
    return out;
}

bool SharedCourseSource::isLoading() const { return m_courses && m_courses->isLoading(); }

QCoro::Task<void> SharedCourseSource::loadCourses()
{
    if (!m_courses)
        co_return;
    QCoro::Task<void> load = m_courses->loadCourses();
    co_await std::move(load);
}
