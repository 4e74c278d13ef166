// The practice page pushed over a topic's lesson: its tests.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/practice/screens/tests_screen.h"

// Registers the tests page, whose builder makes a TestsScreen for the topic in the address;
// "nodeId" in integerParams and in intParam must stay the same name, since the builder reads what
// is declared there.
VELMORA_PAGES(practice)
{
    pages.add({.name = RouteName::topicTests.toString(),
               .pattern = routes::pattern::topicTests.toString(),
               .integerParams = {QStringLiteral("nodeId")},
               .title = localizedTitle(u"tests"),
               .build = [](const RouteMatch &m) -> QWidget * {
                   return new TestsScreen(m.intParam(QStringLiteral("nodeId")));
               }});
}
