/*
 * Checks the application's page table and the navigation that rests on it. A location is parsed
 * and matched against the route table; the resulting RouteMatch then builds the widget, gives the
 * title or becomes the router's current page. The tests go from registering pages and their
 * placeholders, through the back button, to the functions that build locations, which must agree
 * with the route patterns. The routers read the session through a lambda, so a test changes a
 * local variable and the next navigation sees the new role.
 */
#include "app/app_pages.h"
#include "app/simple_pages.h"
#include "core/router/app_router.h"
#include "core/router/location.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"

#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes a location all the way to its widget. The build function returns a bare pointer, and the
// unique_ptr takes it over so that the widget is deleted when the test is done with it.
std::unique_ptr<QWidget> page(const QString &location)
{
    const RouteMatch m = app_pages::routeTable().match(Location::parse(location));
    return std::unique_ptr<QWidget>(app_pages::build(m));
}

TEST(FeaturePages, ARouteAddedInAFeatureFolderIsReachable)
{
    const RouteMatch m = app_pages::routeTable().match(Location::parse(u"/sample/42"));
    ASSERT_FALSE(m.notFound);
    EXPECT_EQ(m.name, QStringLiteral("sample-item"));
    // An empty shell name means the page stands on its own, outside any shell.
    EXPECT_EQ(m.shell, QString());
    EXPECT_EQ(app_pages::titleOf(m), QStringLiteral("Sample item"));
    const std::unique_ptr<QWidget> w = page(QStringLiteral("/sample/42"));
    // This has to be an ASSERT: the static_cast below does no check of its own, so a different
    // widget must stop the test first.
    ASSERT_EQ(w->objectName(), QStringLiteral("samplePage"));
    EXPECT_EQ(static_cast<QLabel *>(w.get())->text(), QStringLiteral("item 42"));
    // Integer parameters still hold.
    EXPECT_TRUE(app_pages::routeTable().match(Location::parse(u"/sample/abc")).notFound);

    // The redirect applies to it like to any other page.
    SessionView student{true, Role::student};
    // The lambda refers to the local session, so that variable is declared first and outlives the
    // router.
    Router router(
        app_pages::routeTable(), [&] { return student; }, AppRouter::kInitialLocation);
    router.go(u"/sample/7");
    EXPECT_EQ(router.current().name, QStringLiteral("sample-item"));
}

TEST(FeaturePages, AFeatureScreenReplacesThePlaceholderInItsPlace)
{
    // A registration for a route that already has a placeholder takes its place, not a second one.
    PageRegistry pages;
    // The first two registrations have no build function, which lets the last check tell them from
    // the third.
    pages.add({.name = QStringLiteral("a"), .pattern = QStringLiteral("/a")});
    pages.add({.name = QStringLiteral("b"), .pattern = QStringLiteral("/b")});
    pages.add({.name = QStringLiteral("a"),
               .pattern = QStringLiteral("/a"),
               .build = [](const RouteMatch &) -> QWidget * { return new QLabel; }});
    // Still two entries with "a" in front: the later registration took over the old position
    // instead of moving to the end.
    ASSERT_EQ(pages.pages().size(), 2u);
    EXPECT_EQ(pages.pages().front().name, QStringLiteral("a"));
    // A page is looked up by shell and name together; a build function here shows that the later
    // definition won.
    EXPECT_TRUE(bool(pages.find(u"", u"a")->build));

    // Routes no feature has claimed yet keep a titled placeholder.
    for (const QString &loc :
         {routes::globalTest(), routes::planner(), routes::rolePage(Role::school, routes::pattern::roleReports)}) {
        const std::unique_ptr<QWidget> w = page(loc);
        auto *placeholder = qobject_cast<PlaceholderPage *>(w.get());
        if (!placeholder)
            continue; // the program has this screen by now
        EXPECT_FALSE(placeholder->title().isEmpty()) << qPrintable(loc);
    }
    // Every route appears once per shell.
    QSet<QString> seen;
    for (const PageDef &p : app_pages::registry().pages()) {
        // The same name may appear in several shells, so the key joins both parts; the name alone
        // would report false duplicates.
        const QString key = p.shell + u'|' + p.name;
        EXPECT_FALSE(seen.contains(key)) << qPrintable(key);
        seen.insert(key);
    }
}

TEST(FeaturePages, NoPageIsADeadEnd)
{
    SessionView session{true, Role::student};
    Router router(
        app_pages::routeTable(), [&] { return session; }, AppRouter::kInitialLocation);

    const struct {
        Role role;
        QString opened; // with go(): nothing below it
        QString backTo;
    } rows[] = {
        {Role::student, routes::globalTest(), routes::dashboard()},
        {Role::student, routes::topic(3), routes::dashboard()},
        {Role::teacher, routes::conversation(12), routes::roleHome(Role::teacher)},
        // Inside a shell the destinations are the way out; back stays put.
        {Role::student, routes::courses(), routes::courses()},
    };
    for (const auto &r : rows) {
        // The role is set before go, because the redirect judges the new location by the session
        // as it is at that moment.
        session.role = r.role;
        router.go(r.opened);
        // If the redirect had sent this role elsewhere, the check after back would say nothing
        // about the page in the row, so the test stops here.
        ASSERT_EQ(router.location(), r.opened);
        // With nothing below it, a page outside a shell goes back to the home of the current role:
        // topic 3 leads a student to the dashboard, conversation 12 a teacher to the teacher's
        // home.
        AppRouter::back(router);
        EXPECT_EQ(router.location(), r.backTo) << qPrintable(r.opened);
    }

    // A pushed page goes back to the page below it, as always.
    session.role = Role::student;
    router.go(routes::courses());
    // Unlike go, push keeps the page below. The same kind of page that led to the dashboard above
    // now returns to the courses.
    auto pushed = router.push(routes::topic(5));
    AppRouter::back(router);
    EXPECT_EQ(router.location(), routes::courses());

    // Signed out, back never leaves sign-in for a signed-in page.
    session = {};
    router.go(routes::login());
    AppRouter::back(router);
    EXPECT_EQ(router.location(), routes::login());
}

TEST(Routes, BuildersMatchThePatterns)
{
    const RouteTable table = app_pages::routeTable();
    const struct {
        QString location;
        QStringView name;
    } rows[] = {
        {routes::course(4), RouteName::course},
        {routes::topic(101), RouteName::topic},
        {routes::topicTests(101), RouteName::topicTests},
        {routes::aiTutor(101, u"Sets & maps?"), RouteName::aiTutor},
        {routes::conversation(9), RouteName::conversation},
        {routes::assignedTest(3), RouteName::assignedTest},
        {routes::examTake(u"a/b c"), RouteName::examTake},
        {routes::examResults(u"a/b c"), RouteName::examResults},
        {routes::virtualBoard(8, u"fa"), RouteName::virtualBoard},
        {routes::messagesWithSupportTicket(), RouteName::messages},
        {routes::roleHome(Role::parent), RouteName::roleHome},
        {routes::rolePage(Role::teacher, routes::pattern::roleSettings), RouteName::settings},
    };
    // The sample texts hold characters with a meaning in a location. Left unescaped, the slash in
    // "a/b c" would add a path segment and miss the pattern, and the & in "Sets & maps?" would cut
    // the title short.
    for (const auto &r : rows) {
        const RouteMatch m = table.match(Location::parse(r.location));
        EXPECT_EQ(m.name, r.name) << qPrintable(r.location);
    }
    // Texts travel through the location unchanged.
    EXPECT_EQ(table.match(Location::parse(routes::examTake(u"a/b c"))).param(QStringLiteral("uuid")),
              QStringLiteral("a/b c"));
    // The title travels in the query, whereas the uuid above is a path parameter, so the two
    // checks cover both ways of carrying text.
    EXPECT_EQ(table.match(Location::parse(routes::aiTutor(1, u"Sets & maps?"))).query.value(QStringLiteral("title")),
              QStringLiteral("Sets & maps?"));
    // The student's home is the dashboard, and an unknown role falls back to the same place, so
    // roleHome gives a usable location for it too.
    EXPECT_EQ(routes::roleHome(Role::student), QStringLiteral("/dashboard"));
    EXPECT_EQ(routes::roleHome(Role::unknown), QStringLiteral("/dashboard"));
}

} // namespace
