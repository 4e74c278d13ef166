// The parent's home.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/role_homes/screens/parent_dashboard_screen.h"

// Registers the parent's home under the route name roleHome, with the parent's own pattern and
// shell; each build makes a new ParentDashboardScreen.
VELMORA_PAGES(parent)
{
    pages.add({.name = RouteName::roleHome.toString(),
               .pattern = routes::roleHome(Role::parent),
               .shell = ShellName::parent.toString(),
               .build = [](const RouteMatch &) -> QWidget * { return new ParentDashboardScreen; }});
}
