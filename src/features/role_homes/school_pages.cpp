// The school's home.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/role_homes/screens/school_dashboard_screen.h"

// Registers the school's home under the route name roleHome, with the school's own pattern and
// shell; each build makes a new SchoolDashboardScreen.
VELMORA_PAGES(school)
{
    pages.add({.name = RouteName::roleHome.toString(),
               .pattern = routes::roleHome(Role::school),
               .shell = ShellName::school.toString(),
               .build = [](const RouteMatch &) -> QWidget * { return new SchoolDashboardScreen; }});
}
