/*
 * Forwards each call to the session's CoursesProvider, looked up afresh every time, and answers
 * null, an empty list, false or an immediate return when the lookup gives none.
 */
#include "features/courses/export/course_list.h"

#include "core/state/session_scope.h"
#include "features/courses/providers/courses_provider.h"

namespace course_list {

Notifier *notifier() { return provider<CoursesProvider>(); }

QList<Entry> entries()
{
    QList<Entry> out;
    if (auto *courses = provider<CoursesProvider>())
        for (const Course &c : courses->courses())
            out.append({c.courseId, c.courseName});
    return out;
}

bool isLoading()
{
    auto *courses = provider<CoursesProvider>();
    return courses && courses->isLoading();
}

QCoro::Task<void> load()
{
    auto *courses = provider<CoursesProvider>();
    if (!courses)
        co_return;
    // Held in a named local for the g++ 12 reason given in courses_provider.cpp.
    QCoro::Task<void> loading = courses->loadCourses();
    co_await std::move(loading);
}

} // namespace course_list
