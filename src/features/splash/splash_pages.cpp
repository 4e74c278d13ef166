// The splash page decides where the program starts.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/splash/screens/splash_screen.h"

// Registers one route, with no shell set; each call of its builder creates a new SplashScreen that
// has no parent yet.
VELMORA_PAGES(splash)
{
    pages.add({.name = RouteName::splash.toString(),
               .pattern = routes::pattern::splash.toString(),
               .title = fixedTitle(u"Velmora"),
               .build = [](const RouteMatch &) -> QWidget * { return new SplashScreen; }});
}
