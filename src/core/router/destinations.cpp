#include "core/router/destinations.h"

#include "core/localization/app_localizations.h"

namespace {

NavIcon outlined(const char *name) { return {QString::fromLatin1(name), IconStyle::outlined}; }
NavIcon filled(const char *name) { return {QString::fromLatin1(name), IconStyle::filled}; }
NavIcon round(const char *name) { return {QString::fromLatin1(name), IconStyle::round}; }

} // namespace

QList<AppDestination> Destinations::studentPrimary(const AppLocalizations &texts)
{
    return {
        {QStringLiteral("/dashboard"), outlined("dashboard"), filled("dashboard"), texts.get(u"nav_dashboard")},
        {QStringLiteral("/courses"), outlined("library_books"), filled("library_books"), texts.get(u"courses_text")},
        {QStringLiteral("/planner"), outlined("event_note"), filled("event_note"), texts.get(u"nav_planner")},
        {QStringLiteral("/messages"), filled("chat_bubble_outline"), filled("chat_bubble"), texts.get(u"nav_messages")},
    };
}

QList<AppDestination> Destinations::studentSecondary(const AppLocalizations &texts)
{
    return {
        {QStringLiteral("/more/exams"), outlined("assignment"), filled("assignment"), texts.get(u"my_exams")},
        {QStringLiteral("/global-test"), outlined("travel_explore"), filled("travel_explore"), texts.get(u"global_test")},
        {QStringLiteral("/more/reports"), outlined("insert_chart"), filled("insert_chart"), texts.get(u"reports_title")},
        {QStringLiteral("/more/requests"), outlined("group_add"), filled("group_add"), texts.get(u"connection_requests_title")},
        {QStringLiteral("/more/profile"), filled("person_outline"), filled("person"), texts.get(u"profile_title")},
        {QStringLiteral("/more/settings"), outlined("settings"), filled("settings"), texts.get(u"settings")},
    };
}

QList<AppDestination> Destinations::roleShell(QStringView role)
{
    AppDestination home;
    if (role == u"parent")
        home = {QString(), outlined("family_restroom"), filled("family_restroom"), QStringLiteral("My Students")};
    else if (role == u"teacher")
        home = {QString(), outlined("class"), round("class"), QStringLiteral("Classes")};
    else if (role == u"school")
        home = {QString(), outlined("account_balance"), filled("account_balance"), QStringLiteral("Overview")};
    else
        return {};
    const QString base = u'/' + role.toString();
    home.route = base;
    return {
        home,
        {base + QStringLiteral("/messages"), filled("chat_bubble_outline"), filled("chat_bubble"), QStringLiteral("Messages")},
        {base + QStringLiteral("/reports"), outlined("insert_chart"), filled("insert_chart"), QStringLiteral("Reports")},
        {base + QStringLiteral("/profile"), filled("person_outline"), filled("person"), QStringLiteral("Profile")},
        {base + QStringLiteral("/settings"), outlined("settings"), filled("settings"), QStringLiteral("Settings")},
    };
}

bool Destinations::isSelected(QStringView location, QStringView route)
{
    if (route.contains(u'?'))
        return location == route;
    return location == route || (location.startsWith(route) && location.size() > route.size() && location[route.size()] == u'/');
}

int Destinations::bottomBarSelectedIndex(QStringView location, const QList<AppDestination> &primary, bool showMore)
{
    for (qsizetype i = 0; i < primary.size(); ++i) {
        if (isSelected(location, primary[i].route))
            return int(i);
    }
    if (showMore && location.startsWith(u"/more"))
        return int(primary.size());
    return 0;
}
