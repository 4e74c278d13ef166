// The AI tutor, pushed over a topic's lesson.
#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/tutor/screens/ai_tutor_screen.h"

VELMORA_PAGES(tutor)
{
    // The title comes with the address; without one the header reads "Topic".
    pages.add({.name = RouteName::aiTutor.toString(),
               .pattern = routes::pattern::aiTutor.toString(),
               .integerParams = {QStringLiteral("nodeId")},
               .queryDefaults = {{QStringLiteral("title"), QStringLiteral("Topic")}},
               .title = localizedTitle(u"ai_tutor"),
               .build = [](const RouteMatch &m) -> QWidget * {
                   QString title = m.query.value(QStringLiteral("title"));
                   if (title.isEmpty())
                       title = AppLocalizations::current().get(u"topic");
                   return new AiTutorScreen(m.intParam(QStringLiteral("nodeId")), title);
               }});
}
