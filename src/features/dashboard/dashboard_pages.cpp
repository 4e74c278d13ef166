// The student's home.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/dashboard/screens/dashboard_screen.h"

// Registers the home page inside the student shell. The route match is ignored, and each call of
// build hands its caller a new screen without a parent.
VELMORA_PAGES(dashboard)
{
    pages.add({.name = RouteName::dashboard.toString(),
               .pattern = routes::pattern::dashboard.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"nav_dashboard"),
               .build = [](const RouteMatch &) -> QWidget * { return new DashboardScreen; }});
}
