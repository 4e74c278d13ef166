/*
 * Turns a matched route into the widgets and the title shown for it. A registry is filled on first
 * use, placeholders first and the features' own pages after, and is only read from then on. The
 * route table, the page builder and the title lookup all draw on that one registry, so a route
 * that matches and the page built for it come from the same entry. Pages are looked up by shell
 * and name together, because the role areas reuse the same route names.
 */
#include "app/app_pages.h"

#include "app/simple_pages.h"
#include "core/router/app_router.h"
#include "core/router/destinations.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/main/screens/main_screen.h"
#include "features/messages/widgets/unread_follower.h"

namespace app_pages {

namespace {

namespace p = routes::pattern;

// Every route the program answers, with the title its placeholder carries until the feature that owns
// the route registers its screen (a feature's registration replaces the entry here).
void addPlaceholders(PageRegistry &pages)
{
    const QString student = ShellName::student.toString();
    struct Row {
        QStringView name;
        QStringView pattern;
        QString shell;
        std::function<QString(const RouteMatch &)> title;
        QStringList integerParams;
        QHash<QString, QString> queryDefaults;
    };
    // An empty shell marks a page that opens outside the shells. Rows that stop early leave
    // integerParams and queryDefaults empty; virtualBoard fills both, so its "lang" has the
    // default "en".
    const Row rows[] = {
        {RouteName::dashboard, p::dashboard, student, localizedTitle(u"nav_dashboard")},
        {RouteName::courses, p::courses, student, localizedTitle(u"courses_text")},
        {RouteName::planner, p::planner, student, localizedTitle(u"planner_title")},
        {RouteName::messages, p::messages, student, localizedTitle(u"messages_title")},
        {RouteName::profile, p::profile, student, localizedTitle(u"profile_title")},
        {RouteName::settings, p::settings, student, localizedTitle(u"settings")},
        {RouteName::exams, p::exams, student, localizedTitle(u"my_exams")},
        {RouteName::reports, p::reports, student, localizedTitle(u"reports_title")},
        {RouteName::requests, p::requests, student, localizedTitle(u"connection_requests_title")},
        {RouteName::bookmarks, p::bookmarks, student, localizedTitle(u"bookmarks_title")},
        {RouteName::conversation, p::conversation, {}, localizedTitle(u"messages_title"), {QStringLiteral("id")}},
        {RouteName::assignedTest,
         p::assignedTest,
         {},
         localizedTitle(u"assigned_test"),
         {QStringLiteral("planItemId")}},
        {RouteName::examTake, p::examTake, {}, localizedTitle(u"exam")},
        {RouteName::examResults, p::examResults, {}, localizedTitle(u"exam_results_title")},
        {RouteName::globalTest, p::globalTest, {}, localizedTitle(u"global_test")},
        {RouteName::virtualBoard,
         p::virtualBoard,
         {},
         localizedTitle(u"virtual_board"),
         {QStringLiteral("nodeId")},
         {{QStringLiteral("lang"), QStringLiteral("en")}}},
        {RouteName::course, p::course, {}, localizedTitle(u"course"), {QStringLiteral("courseId")}},
        {RouteName::topic, p::topic, {}, localizedTitle(u"topic"), {QStringLiteral("nodeId")}},
        {RouteName::browseTopics, p::browseTopics, {}, localizedTitle(u"browse_all_topics")},
        {RouteName::topicTests, p::topicTests, {}, localizedTitle(u"tests"), {QStringLiteral("nodeId")}},
        {RouteName::aiTutor, p::aiTutor, {}, localizedTitle(u"ai_tutor"), {QStringLiteral("nodeId")}},
    };
    // The empty last member means no builder, which is what sends build() to the placeholder page.
    for (const Row &r : rows)
        pages.add({r.name.toString(), r.pattern.toString(), r.shell, r.integerParams, r.queryDefaults, r.title, {}});

    // The parent, teacher and school areas: the role's home and four pages below it.
    for (Role role : kEducatorRoles) {
        // Messages, reports and settings repeat the student names here, so only the shell name
        // tells these entries apart in find().
        const QString shell = ShellName::of(role).toString();
        // No title is given where titleOf() can take the label of the shell's destination; without
        // a matching destination the bare route name is shown.
        pages.add({RouteName::roleHome.toString(), routes::roleHome(role), shell, {}, {}, {}, {}});
        pages.add({RouteName::messages.toString(), routes::rolePage(role, p::roleMessages), shell, {}, {}, {}, {}});
        pages.add({RouteName::reports.toString(), routes::rolePage(role, p::roleReports), shell, {}, {}, {}, {}});
        pages.add({RouteName::eduProfile.toString(),
                   routes::rolePage(role, p::roleProfile),
                   shell,
                   {},
                   {},
                   localizedTitle(u"role_profile"),
                   {}});
        pages.add({RouteName::settings.toString(), routes::rolePage(role, p::roleSettings), shell, {}, {}, {}, {}});
    }
}

PageRegistry makeRegistry()
{
    PageRegistry pages;
    addPlaceholders(pages);
    // Must follow addPlaceholders: a feature's page replaces the entry already there, and in the
    // reverse order the placeholder would come last.
    pages.addEnlisted();
    return pages;
}

} // namespace

const PageRegistry &registry()
{
    // A function-local static, so addEnlisted runs once, inside the first call, and later callers
    // share the same const registry.
    static const PageRegistry pages = makeRegistry();
    return pages;
}

RouteTable routeTable() { return registry().routeTable(AppRouter::shellOrder()); }

QString titleOf(const RouteMatch &match)
{
    // Matches outside any shell and those of the student shell skip the labels and go straight to
    // the registry's title.
    if (!match.shell.isEmpty() && match.shell != ShellName::student) {
        // Role shells carry fixed English labels for their destinations.
        for (const AppDestination &d : Destinations::roleShell(match.shell))
            if (d.route == match.path)
                return d.label;
    }
    const PageDef *def = registry().find(match.shell, match.name);
    // The title function runs on every call with the current match, so its text is not stored
    // here. An unknown page or one without a title falls back to the route name.
    return def && def->title ? def->title(match) : match.name;
}

QWidget *build(const RouteMatch &match)
{
    // Comes first because an unmatched location has no entry to look up; the page gets the
    // location itself.
    if (match.notFound)
        return new NotFoundPage(match.location);
    const PageDef *def = registry().find(match.shell, match.name);
    // Both checks are needed: find() may give null, and a placeholder entry has no builder. The
    // new page has no parent yet, so the caller must place it or delete it.
    if (def && def->build)
        return def->build(match);
    // Pages outside the shells open on top of others and offer a way back.
    return new PlaceholderPage(titleOf(match), match.shell.isEmpty());
}

AdaptiveScaffold *buildShell(const QString &shell)
{
    // The cast gives both branches one pointer type, which the conditional needs. Any shell name
    // other than the student's is built as a RoleShell.
    AdaptiveScaffold *scaffold
        = shell == ShellName::student ? static_cast<AdaptiveScaffold *>(new MainScreen) : new RoleShell(shell);
    // Every shell shows the unread count on its Messages destination.
    messages_badge::follow(scaffold,
                           shell == ShellName::student
                               ? routes::messages()
                               : routes::rolePage(roleFromText(shell), routes::pattern::roleMessages));
    return scaffold;
}

} // namespace app_pages
