// Sign-in and registration: the only pages a signed-out user sees.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/auth/screens/login_screen.h"
#include "features/auth/screens/register_screen.h"

// Both builders ignore the route match and return a new widget without a parent, so the caller of
// build has to give it an owner. Name and pattern come from separate constants that must describe
// the same route.
VELMORA_PAGES(auth)
{
    pages.add({.name = RouteName::login.toString(),
               .pattern = routes::pattern::login.toString(),
               .title = localizedTitle(u"login"),
               .build = [](const RouteMatch &) -> QWidget * { return new LoginScreen; }});
    pages.add({.name = RouteName::registration.toString(),
               .pattern = routes::pattern::registration.toString(),
               .title = localizedTitle(u"register"),
               .build = [](const RouteMatch &) -> QWidget * { return new RegisterScreen; }});
}
