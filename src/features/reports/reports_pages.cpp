// The report list of every signed-in area, and the run page of one report.
#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/reports/screens/report_run_screen.h"
#include "features/reports/screens/reports_screen.h"

VELMORA_PAGES(reports)
{
    // Captures nothing, so the same builder serves the student page and each educator page.
    auto list = [](const RouteMatch &) -> QWidget * { return new ReportsScreen; };
    pages.add({.name = RouteName::reports.toString(),
               .pattern = routes::pattern::reports.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"reports_title"),
               .build = list});
    // These pages share the student page's route name; pattern and shell are what tell the roles
    // apart.
    for (Role role : kEducatorRoles)
        pages.add({.name = RouteName::reports.toString(),
                   .pattern = routes::rolePage(role, routes::pattern::roleReports),
                   .shell = ShellName::of(role).toString(),
                   .build = list});
    // The report name travels in the query and serves only for display; reportId and portal select
    // what is opened.
    pages.add({.name = RouteName::reportRun.toString(),
               .pattern = routes::pattern::reportRun.toString(),
               .integerParams = {QStringLiteral("reportId")},
               .title =
                   [](const RouteMatch &m) {
                       // Evaluated on each call, so the fallback word follows the current
                       // language.
                       const QString name = m.query.value(QStringLiteral("name"));
                       return name.isEmpty() ? AppLocalizations::current().get(u"report") : name;
                   },
               .build = [](const RouteMatch &m) -> QWidget * {
                   // A link without a name, or with an empty one, still opens the report under the
                   // general word.
                   QString name = m.query.value(QStringLiteral("name"));
                   if (name.isEmpty())
                       name = AppLocalizations::current().get(u"report");
                   // The portal comes from the route, not from the signed-in user's role.
                   return new ReportRunScreen(m.intParam(QStringLiteral("reportId")), name,
                                              m.param(QStringLiteral("portal")));
               }});
}
