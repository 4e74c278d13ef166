// The student's "More" page.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/more/screens/more_screen.h"

VELMORA_PAGES(more)
{
    pages.add({.name = RouteName::more.toString(),
               .pattern = routes::pattern::more.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"nav_more"),
               .build = [](const RouteMatch &) -> QWidget * { return new MoreScreen; }});
}
