// The topic catalogue.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/catalogue/screens/topic_browser_screen.h"

// Registers one page whose builder ignores the route match and returns a new TopicBrowserScreen on
// each call; no shell is named for it.
VELMORA_PAGES(catalogue)
{
    pages.add({.name = RouteName::browseTopics.toString(),
               .pattern = routes::pattern::browseTopics.toString(),
               .title = localizedTitle(u"browse_all_topics"),
               .build = [](const RouteMatch &) -> QWidget * { return new TopicBrowserScreen; }});
}
