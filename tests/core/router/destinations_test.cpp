/*
 * Checks which navigation item is highlighted for a location and which items each role is offered.
 * isSelected decides for a single route, and bottomBarSelectedIndex turns a location into a
 * position in a list of destinations. Those lists come from studentPrimary, studentSecondary and
 * roleShell, whose routes, labels and icons are compared with fixed values.
 */
#include "core/localization/app_localizations.h"
#include "core/router/destinations.h"

#include <gtest/gtest.h>

using namespace Destinations;

TEST(Destinations, SelectionByLocation)
{
    // A route matches its own location and whatever continues it after a slash, so "/more/exams/5"
    // belongs to "/more/exams" while "/more/examsx" does not. A route that carries a query matches
    // only the identical text, even when a slash follows.
    const struct {
        const char *location;
        const char *route;
        bool selected;
    } rows[] = {
        {"/more/exams", "/more/exams", true},
        {"/more/exams/5", "/more/exams", true},
        {"/more/examsx", "/more/exams", false},
        {"/more/exams", "/more", true},
        {"/messages", "/messages", true},
        {"/messages/12", "/messages", true},
        {"/dashboard", "/messages", false},
        {"/teacher/reports", "/teacher", true},
        {"/teachers", "/teacher", false},
        {"/messages?support=1", "/messages?support=1", true},
        {"/messages", "/messages?support=1", false},
        {"/messages?support=1/x", "/messages?support=1", false},
        {"", "/dashboard", false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(isSelected(QString::fromLatin1(r.location), QString::fromLatin1(r.route)), r.selected)
            << r.location << " " << r.route;
}

TEST(Destinations, BottomBarSelection)
{
    // Both lists are named locals because the rows keep pointers to them.
    const QList<AppDestination> student = studentPrimary(AppLocalizations(QStringLiteral("en")));
    const QList<AppDestination> teacher = roleShell(u"teacher");
    const struct {
        const char *location;
        const QList<AppDestination> *primary;
        bool showMore;
        // The student list has four items, so 4 is the place just after them, taken by the More
        // item when showMore is set. With showMore off, "/more/exams" falls back to 0.
        // "/global-test" also gives 0, although it is offered among the secondary items, since it
        // does not lie below "/more".
        int index;
    } rows[] = {
        {"/dashboard", &student, true, 0},
        {"/messages", &student, true, 3},
        {"/more/exams", &student, true, 4},
        {"/more", &student, true, 4},
        {"/more/exams", &student, false, 0},
        {"/global-test", &student, true, 0},
        // Every page of a role shell lies below its home route, so the home item is the first match.
        {"/teacher/settings", &teacher, false, 0},
        {"/teacher", &teacher, false, 0},
    };
    for (const auto &r : rows)
        EXPECT_EQ(bottomBarSelectedIndex(QString::fromLatin1(r.location), *r.primary, r.showMore), r.index)
            << r.location;
}

TEST(Destinations, RoleShellsListHomeMessagesReportsProfileSettings)
{
    const struct {
        const char *role;
        const char *homeLabel;
        NavIcon homeSelected;
    } rows[] = {
        {"parent", "My Students", {QStringLiteral("family_restroom"), IconStyle::filled}},
        {"teacher", "Classes", {QStringLiteral("class"), IconStyle::round}},
        {"school", "Overview", {QStringLiteral("account_balance"), IconStyle::filled}},
    };
    for (const auto &r : rows) {
        const QList<AppDestination> d = roleShell(QString::fromLatin1(r.role));
        // Stops the test when the size is wrong, because d[0] is read further down.
        ASSERT_EQ(d.size(), 5) << r.role;
        // The role's name doubles as its home route and as the prefix of its other pages, so
        // "parent" gives "/parent" and "/parent/messages".
        const QString base = u'/' + QString::fromLatin1(r.role);
        QStringList routes, labels;
        for (const AppDestination &x : d) {
            routes << x.route;
            labels << x.label;
        }
        EXPECT_EQ(routes,
                  (QStringList{base, base + QStringLiteral("/messages"), base + QStringLiteral("/reports"),
                               base + QStringLiteral("/profile"), base + QStringLiteral("/settings")}));
        EXPECT_EQ(labels,
                  (QStringList{QString::fromLatin1(r.homeLabel), QStringLiteral("Messages"), QStringLiteral("Reports"),
                               QStringLiteral("Profile"), QStringLiteral("Settings")}));
        EXPECT_EQ(d[0].selectedIcon, r.homeSelected) << r.role;
        EXPECT_EQ(d[0].icon.style, IconStyle::outlined) << r.role;
    }
    // Students have no role shell; their items come from studentPrimary and studentSecondary.
    EXPECT_TRUE(roleShell(u"student").isEmpty());
}

TEST(Destinations, StudentLabelsFollowTheLanguage)
{
    // Only the labels depend on the language; the routes stay the same, as the messages item
    // shows.
    const QList<AppDestination> ru = studentPrimary(AppLocalizations(QStringLiteral("ru")));
    ASSERT_EQ(ru.size(), 4);
    EXPECT_EQ(ru[0].label, QStringLiteral("Главная"));
    EXPECT_EQ(ru[3].route, QStringLiteral("/messages"));
    const QList<AppDestination> secondary = studentSecondary(AppLocalizations(QStringLiteral("en")));
    QStringList routes;
    for (const AppDestination &x : secondary)
        routes << x.route;
    // The order counts here: the label check below relies on the requests page being at index 3.
    EXPECT_EQ(routes,
              (QStringList{QStringLiteral("/more/exams"), QStringLiteral("/global-test"),
                           QStringLiteral("/more/reports"), QStringLiteral("/more/requests"),
                           QStringLiteral("/more/profile"), QStringLiteral("/more/settings")}));
    EXPECT_EQ(secondary[3].label, QStringLiteral("Connection Requests"));
}
