// The exam list in the student's shell, the running exam and its results.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/exams/screens/exam_result_screen.h"
#include "features/exams/screens/exam_take_screen.h"
#include "features/exams/screens/my_exams_screen.h"

// Adds three routes, each with a callback that creates a new screen without a parent whenever it
// is run, so the receiver has to take ownership.
VELMORA_PAGES(exams)
{
    // The only one of the three that names a shell; the other two leave that field at its default.
    pages.add({.name = RouteName::exams.toString(),
               .pattern = routes::pattern::exams.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"my_exams"),
               .build = [](const RouteMatch &) -> QWidget * { return new MyExamsScreen; }});
    // The screen gets its attempt from the route alone, so the parameter name read here must match
    // the one in the pattern.
    pages.add({.name = RouteName::examTake.toString(),
               .pattern = routes::pattern::examTake.toString(),
               .title = localizedTitle(u"exam"),
               .build
               = [](const RouteMatch &m) -> QWidget * { return new ExamTakeScreen(m.param(QStringLiteral("uuid"))); }});
    pages.add({.name = RouteName::examResults.toString(),
               .pattern = routes::pattern::examResults.toString(),
               .title = localizedTitle(u"exam_results_title"),
               .build = [](const RouteMatch &m) -> QWidget * {
                   return new ExamResultScreen(m.param(QStringLiteral("uuid")));
               }});
}
