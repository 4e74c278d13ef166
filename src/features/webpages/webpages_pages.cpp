// Pages of the platform's web site shown signed in: the global test and a topic's virtual board.
#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/webpages/screens/authed_web_page.h"

using namespace Qt::StringLiterals;

VELMORA_PAGES(webpages)
{
    pages.add({.name = RouteName::globalTest.toString(),
               .pattern = routes::pattern::globalTest.toString(),
               .title = localizedTitle(u"global_test"),
               .build = [](const RouteMatch &) -> QWidget * {
                   // The dashboard as exit path makes both the header's back button and the site's
                   // own exit addresses return there. The style sheet hides the site's back
                   // button, which would duplicate the header's.
                   return new AuthedWebPage(AppConfig::globalTestUrl(), AppLocalizations::current().get(u"global_test"),
                                            routes::dashboard(), u".back-btn { display: none !important; }"_s);
               }});
    pages.add({.name = RouteName::virtualBoard.toString(),
               .pattern = routes::pattern::virtualBoard.toString(),
               .integerParams = {u"nodeId"_s},
               .queryDefaults = {{u"lang"_s, u"en"_s}},
               .title = localizedTitle(u"virtual_board"),
               .build = [](const RouteMatch &m) -> QWidget * {
                   // A missing "lang" falls back to "en" here, and an empty one, as in "?lang=",
                   // in the isEmpty test below.
                   const QString lang = m.query.value(u"lang"_s, u"en"_s);
                   // Without an exit path, back follows the router and no navigation of the board
                   // is intercepted; without CSS, no script runs after a load.
                   return new AuthedWebPage(
                       AppConfig::virtualBoardUrl(m.intParam(u"nodeId"_s), lang.isEmpty() ? u"en"_s : lang),
                       AppLocalizations::current().get(u"virtual_board"), std::nullopt, std::nullopt);
               }});
}
