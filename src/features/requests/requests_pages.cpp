// The student's connection requests.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/requests/screens/connection_requests_screen.h"

// Registers the student's request page, shown inside the student shell. Each build makes a new
// ConnectionRequestsScreen, which takes nothing from the route match and loads its own data.
VELMORA_PAGES(requests)
{
    pages.add({.name = RouteName::requests.toString(),
               .pattern = routes::pattern::requests.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"connection_requests_title"),
               .build = [](const RouteMatch &) -> QWidget * { return new ConnectionRequestsScreen; }});
}
