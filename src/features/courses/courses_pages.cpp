// The course grid and one course's page.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/courses/screens/course_detail_screen.h"
#include "features/courses/screens/courses_screen.h"

using namespace Qt::Literals::StringLiterals;

// Adds two routes to the registry: the grid sits in the student shell, while the course page names
// no shell. Each builder makes a new screen whenever it is called.
VELMORA_PAGES(courses)
{
    pages.add({.name = RouteName::courses.toString(),
               .pattern = routes::pattern::courses.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"courses_text"),
               .build = [](const RouteMatch &) -> QWidget * { return new CoursesScreen; }});
    // The builder looks the id up under the same name that integerParams declares, so the two
    // strings must change together.
    pages.add(
        {.name = RouteName::course.toString(),
         .pattern = routes::pattern::course.toString(),
         .integerParams = {u"courseId"_s},
         .title = localizedTitle(u"course"),
         .build = [](const RouteMatch &m) -> QWidget * { return new CourseDetailScreen(m.intParam(u"courseId"_s)); }});
}
