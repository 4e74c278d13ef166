// The settings page of every signed-in area.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/settings/screens/settings_screen.h"

// Registers the settings page once in the student shell and once more for each role in
// kEducatorRoles, all under the same route name and with the same builder. The role entries differ
// in pattern and shell and set no title.
VELMORA_PAGES(settings)
{
    auto build = [](const RouteMatch &) -> QWidget * { return new SettingsScreen; };
    pages.add({.name = RouteName::settings.toString(),
               .pattern = routes::pattern::settings.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"settings"),
               .build = build});
    for (Role role : kEducatorRoles)
        pages.add({.name = RouteName::settings.toString(),
                   .pattern = routes::rolePage(role, routes::pattern::roleSettings),
                   .shell = ShellName::of(role).toString(),
                   .build = build});
}
