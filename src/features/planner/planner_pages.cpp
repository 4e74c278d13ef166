// The student's planner and the assigned test opened from it.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/planner/screens/assigned_test_screen.h"
#include "features/planner/screens/planner_screen.h"

// Adds two routes whose screens are built only when a route is matched. The planner names the
// student shell and ignores its match, while the assigned test sets no shell.
VELMORA_PAGES(planner)
{
    pages.add({.name = RouteName::planner.toString(),
               .pattern = routes::pattern::planner.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"planner_title"),
               .build = [](const RouteMatch &) -> QWidget * { return new PlannerScreen; }});
    // The plan item's id is listed under integerParams because the build function below reads it
    // with intParam. The same "planItemId" key must stay in both places.
    pages.add({.name = RouteName::assignedTest.toString(),
               .pattern = routes::pattern::assignedTest.toString(),
               .integerParams = {QStringLiteral("planItemId")},
               .title = localizedTitle(u"assigned_test"),
               .build = [](const RouteMatch &m) -> QWidget * {
                   return new AssignedTestScreen(m.intParam(QStringLiteral("planItemId")));
               }});
}
