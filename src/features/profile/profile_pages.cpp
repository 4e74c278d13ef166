// The student's profile.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/profile/screens/profile_screen.h"

// Registers the profile page within the student shell, with a title looked up by key and a builder
// that ignores the route match and creates a new ProfileScreen.
VELMORA_PAGES(profile)
{
    pages.add({.name = RouteName::profile.toString(),
               .pattern = routes::pattern::profile.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"profile_title"),
               .build = [](const RouteMatch &) -> QWidget * { return new ProfileScreen; }});
}
