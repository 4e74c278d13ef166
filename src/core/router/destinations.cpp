/*
 * Turns routes, icons and labels into the lists the navigation draws, and works out which entry a
 * location lights up. The student lists take their labels from the texts passed in, while the role
 * shells read the current ones and derive their routes from the role. isSelected holds the
 * matching rule; bottomBarSelectedIndex applies it to the primary list in order, so positions in
 * that list double as the bar's item indexes.
 */
#include "core/router/destinations.h"

#include "core/localization/app_localizations.h"
#include "core/router/routes.h"

namespace {

NavIcon outlined(const char *name) { return {QString::fromLatin1(name), IconStyle::outlined}; }
NavIcon filled(const char *name) { return {QString::fromLatin1(name), IconStyle::filled}; }
NavIcon round(const char *name) { return {QString::fromLatin1(name), IconStyle::round}; }

} // namespace

QList<AppDestination> Destinations::studentPrimary(const AppLocalizations &texts)
{
    // Messages uses the filled style in both states, as the outline is part of the icon's name.
    return {
        {routes::dashboard(), outlined("dashboard"), filled("dashboard"), texts.get(u"nav_dashboard")},
        {routes::courses(), outlined("library_books"), filled("library_books"), texts.get(u"courses_text")},
        {routes::planner(), outlined("event_note"), filled("event_note"), texts.get(u"nav_planner")},
        {routes::messages(), filled("chat_bubble_outline"), filled("chat_bubble"), texts.get(u"nav_messages")},
    };
}

QList<AppDestination> Destinations::studentSecondary(const AppLocalizations &texts)
{
    return {
        {routes::exams(), outlined("assignment"), filled("assignment"), texts.get(u"my_exams")},
        {routes::globalTest(), outlined("travel_explore"), filled("travel_explore"), texts.get(u"global_test")},
        {routes::reports(), outlined("insert_chart"), filled("insert_chart"), texts.get(u"reports_title")},
        {routes::requests(), outlined("group_add"), filled("group_add"), texts.get(u"connection_requests_title")},
        {routes::profile(), filled("person_outline"), filled("person"), texts.get(u"profile_title")},
        {routes::settings(), outlined("settings"), filled("settings"), texts.get(u"settings")},
    };
}

QList<AppDestination> Destinations::roleShell(QStringView role)
{
    const AppLocalizations &texts = AppLocalizations::current();
    const Role r = roleFromText(role);
    // Converting the role back to text rejects input that roleFromText maps to a role whose text
    // differs from it.
    if (r == Role::student || role != roleText(r))
        return {};
    AppDestination home;
    switch (r) {
    case Role::parent:
        home = {{}, outlined("family_restroom"), filled("family_restroom"), texts.get(u"role_my_students")};
        break;
    case Role::teacher:
        home = {{}, outlined("class"), round("class"), texts.get(u"role_classes")};
        break;
    default:
        home = {{}, outlined("account_balance"), filled("account_balance"), texts.get(u"role_overview")};
        break;
    }
    home.route = routes::roleHome(r);
    namespace p = routes::pattern;
    return {
        home,
        {routes::rolePage(r, p::roleMessages), filled("chat_bubble_outline"), filled("chat_bubble"),
         texts.get(u"role_messages")},
        {routes::rolePage(r, p::roleReports), outlined("insert_chart"), filled("insert_chart"),
         texts.get(u"role_reports")},
        {routes::rolePage(r, p::roleProfile), filled("person_outline"), filled("person"), texts.get(u"role_profile")},
        {routes::rolePage(r, p::roleSettings), outlined("settings"), filled("settings"), texts.get(u"role_settings")},
    };
}

bool Destinations::isSelected(QStringView location, QStringView route)
{
    // "/messages?support=1" therefore selects just that location, and a plain "/messages" route
    // does not match it either, since the character after the prefix is "?".
    if (route.contains(u'?'))
        return location == route;
    // The size check keeps the index in range. For "/courses/7" and the route "/courses", the
    // character at index 8 is "/", so it matches.
    return location == route
        || (location.startsWith(route) && location.size() > route.size() && location[route.size()] == u'/');
}

int Destinations::bottomBarSelectedIndex(QStringView location, const QList<AppDestination> &primary, bool showMore)
{
    for (qsizetype i = 0; i < primary.size(); ++i) {
        if (isSelected(location, primary[i].route))
            return int(i);
    }
    // The index just past the list stands for "More": with four primary destinations,
    // "/more/exams" gives 4.
    if (showMore && location.startsWith(routes::pattern::more))
        return int(primary.size());
    return 0;
}
