// The topic catalogue.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/topics/screens/topic_browser_screen.h"

// Registers one route, with no shell set; the builder ignores the route match and returns a new
// TopicBrowserScreen without a parent on each call.
VELMORA_PAGES(topics_catalogue)
{
    pages.add({.name = RouteName::browseTopics.toString(),
               .pattern = routes::pattern::browseTopics.toString(),
               .title = localizedTitle(u"browse_all_topics"),
               .build = [](const RouteMatch &) -> QWidget * { return new TopicBrowserScreen; }});
}
