// The lesson of a topic.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/lesson/screens/topic_viewer_screen.h"

VELMORA_PAGES(lesson)
{
    // nodeId is spelled twice: once where it is declared an integer, once where build reads it
    // with intParam(). A rename must change both, or build asks for an undeclared parameter.
    pages.add({.name = RouteName::topic.toString(),
               .pattern = routes::pattern::topic.toString(),
               .integerParams = {QStringLiteral("nodeId")},
               .title = localizedTitle(u"topic"),
               .build = [](const RouteMatch &m) -> QWidget * {
                   return new TopicViewerScreen(m.intParam(QStringLiteral("nodeId")));
               }});
}
