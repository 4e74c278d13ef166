// The practice pages pushed over a topic's lesson: its tests and its AI tutor.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/topics/screens/ai_tutor_screen.h"
#include "features/topics/screens/tests_screen.h"

VELMORA_PAGES(topic_practice)
{
    pages.add({.name = RouteName::topicTests.toString(),
               .pattern = routes::pattern::topicTests.toString(),
               .integerParams = {QStringLiteral("nodeId")},
               .title = localizedTitle(u"tests"),
               .build = [](const RouteMatch &m) -> QWidget * {
                   return new TestsScreen(m.intParam(QStringLiteral("nodeId")));
               }});
    // The title comes with the address; without one the header reads "Topic".
    pages.add({.name = RouteName::aiTutor.toString(),
               .pattern = routes::pattern::aiTutor.toString(),
               .integerParams = {QStringLiteral("nodeId")},
               .queryDefaults = {{QStringLiteral("title"), QStringLiteral("Topic")}},
               .title = localizedTitle(u"ai_tutor"),
               .build = [](const RouteMatch &m) -> QWidget * {
                   QString title = m.query.value(QStringLiteral("title"));
                   if (title.isEmpty())
                       title = QStringLiteral("Topic");
                   return new AiTutorScreen(m.intParam(QStringLiteral("nodeId")), title);
               }});
}
