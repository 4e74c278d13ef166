// The profile page of the parent, teacher and school areas.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/role_homes/screens/edu_profile_screen.h"

// Registers one profile page for each role in kEducatorRoles. The pages share a route name and the
// EduProfileScreen class; the role decides the pattern and the shell around the page.
VELMORA_PAGES(educational)
{
    for (Role role : kEducatorRoles)
        pages.add({.name = RouteName::eduProfile.toString(),
                   .pattern = routes::rolePage(role, routes::pattern::roleProfile),
                   .shell = ShellName::of(role).toString(),
                   .title = localizedTitle(u"role_profile"),
                   .build = [](const RouteMatch &) -> QWidget * { return new EduProfileScreen; }});
}
