#include "core/router/app_router.h"

#include "features/auth/providers/auth_provider.h"

#include <QPointer>

namespace {

QString s(QStringView v) { return v.toString(); }

QList<RouteDef> roleShellRoutes(QStringView role)
{
    const QString base = u'/' + role.toString();
    return {
        {s(RouteName::roleHome), base},
        {s(RouteName::messages), base + QStringLiteral("/messages")},
        {s(RouteName::reports), base + QStringLiteral("/reports")},
        {s(RouteName::eduProfile), base + QStringLiteral("/profile")},
        {s(RouteName::settings), base + QStringLiteral("/settings")},
    };
}

} // namespace

RouteTable AppRouter::routeTable()
{
    RouteTable t;
    t.addRoute({s(RouteName::splash), QStringLiteral("/splash")});
    t.addRoute({s(RouteName::login), QStringLiteral("/login")});
    t.addRoute({s(RouteName::registration), QStringLiteral("/register")});
    t.addShell(s(ShellName::student), {
        {s(RouteName::dashboard), QStringLiteral("/dashboard")},
        {s(RouteName::courses), QStringLiteral("/courses")},
        {s(RouteName::planner), QStringLiteral("/planner")},
        {s(RouteName::messages), QStringLiteral("/messages")},
        {s(RouteName::more), QStringLiteral("/more")},
        {s(RouteName::profile), QStringLiteral("/more/profile")},
        {s(RouteName::settings), QStringLiteral("/more/settings")},
        {s(RouteName::exams), QStringLiteral("/more/exams")},
        {s(RouteName::reports), QStringLiteral("/more/reports")},
        {s(RouteName::requests), QStringLiteral("/more/requests")},
        {s(RouteName::bookmarks), QStringLiteral("/more/bookmarks")},
    });
    for (const QStringView role : {ShellName::parent, ShellName::teacher, ShellName::school})
        t.addShell(s(role), roleShellRoutes(role));
    t.addRoute({s(RouteName::conversation), QStringLiteral("/messages/:id"), {QStringLiteral("id")}});
    t.addRoute({s(RouteName::assignedTest), QStringLiteral("/planner/test/:planItemId"), {QStringLiteral("planItemId")}});
    t.addRoute({s(RouteName::examTake), QStringLiteral("/exam/attempt/:uuid")});
    t.addRoute({s(RouteName::examResults), QStringLiteral("/exam/attempt/:uuid/results")});
    t.addRoute({s(RouteName::globalTest), QStringLiteral("/global-test")});
    t.addRoute({s(RouteName::virtualBoard), QStringLiteral("/virtual-board/:nodeId"), {QStringLiteral("nodeId")},
                {{QStringLiteral("lang"), QStringLiteral("en")}}});
    t.addRoute({s(RouteName::course), QStringLiteral("/course/:courseId"), {QStringLiteral("courseId")}});
    t.addRoute({s(RouteName::topic), QStringLiteral("/topic/:nodeId"), {QStringLiteral("nodeId")}});
    t.addRoute({s(RouteName::browseTopics), QStringLiteral("/browse-topics")});
    return t;
}

SessionView AppRouter::sessionOf(const AuthProvider &auth)
{
    SessionView v;
    v.signedIn = auth.isSignedIn();
    v.role = auth.user() ? auth.user()->role : QString();
    v.roleHome = auth.roleHome();
    return v;
}

std::unique_ptr<Router> AppRouter::create(AuthProvider &auth)
{
    QPointer<AuthProvider> session(&auth);
    auto router = std::make_unique<Router>(
        routeTable(), [session] { return session ? sessionOf(*session) : SessionView{}; }, kInitialLocation);
    QObject::connect(&auth, &AuthProvider::changed, router.get(), &Router::refresh);
    return router;
}
