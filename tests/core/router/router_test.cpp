/*
 * Drives a Router over the app's real routes and follows its page stack, its redirects and the
 * results of pushed pages. A test sets the session, navigates, then reads the stack; each push
 * returns a task that completes when its page leaves the stack or the router is destroyed. The
 * router reads the session through a callback, so a changed session shows at the next navigation
 * or refresh().
 */
#include "app/app_pages.h"
#include "core/router/app_router.h"

#include <QCoroTask>
#include <QSignalSpy>

#include "settled.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const SessionView kStudent{true, Role::student};

// The app's routes over a session the test sets directly.
class RouterTest : public ::testing::Test {
protected:
    // The router's callback reads this member through the fixture, so assigning to it is enough;
    // the router is not told. Default-constructed, it stands for nobody signed in, and protected
    // pages lead to /login.
    SessionView session;
    std::unique_ptr<Router> router = std::make_unique<Router>(
        app_pages::routeTable(), [this] { return session; }, AppRouter::kInitialLocation);

    // Paths from the bottom of the stack to the current page, without their queries.
    QStringList stackPaths() const
    {
        QStringList paths;
        for (const RouteMatch &m : router->stack())
            paths << m.path;
        return paths;
    }
};

} // namespace

TEST_F(RouterTest, StartsOnSplashAndSendsEveryNavigationThroughTheRedirect)
{
    EXPECT_EQ(router->matchedLocation(), QStringLiteral("/splash"));
    EXPECT_EQ(router->current().name, RouteName::splash);

    router->go(u"/dashboard");
    EXPECT_EQ(router->matchedLocation(), QStringLiteral("/login"));
    router->go(u"/register");
    EXPECT_EQ(router->matchedLocation(), QStringLiteral("/register"));

    // The same /login that a signed-out user reaches now redirects a signed-in student to the
    // dashboard.
    session = kStudent;
    router->go(u"/login");
    EXPECT_EQ(router->matchedLocation(), QStringLiteral("/dashboard"));
    EXPECT_EQ(router->current().shell, ShellName::student);

    router->go(u"/messages?support=1");
    EXPECT_EQ(router->location(), QStringLiteral("/messages?support=1"));
    EXPECT_EQ(router->matchedLocation(), QStringLiteral("/messages"));
    EXPECT_TRUE(router->current().queryFlag(QStringLiteral("support")));

    router->go(u"/nowhere");
    EXPECT_TRUE(router->current().notFound);
    EXPECT_EQ(router->location(), QStringLiteral("/nowhere"));
}

TEST_F(RouterTest, PushCompletesWithTheValueGivenToPop)
{
    session = kStudent;
    router->go(u"/more/exams");
    EXPECT_FALSE(router->canPop());
    EXPECT_FALSE(router->pop()) << "the only page is never popped";

    // The task stays pending while the topic page is on the stack; pop(42) below is what completes
    // it.
    QCoro::Task<QVariant> opened = router->push(QStringLiteral("/topic/5"));
    EXPECT_TRUE(router->canPop());
    EXPECT_EQ(router->current().name, RouteName::topic);
    EXPECT_EQ(router->current().intParam(QStringLiteral("nodeId")), 5);
    EXPECT_EQ(stackPaths(), (QStringList{QStringLiteral("/more/exams"), QStringLiteral("/topic/5")}));

    EXPECT_TRUE(router->pop(42));
    EXPECT_EQ(router->matchedLocation(), QStringLiteral("/more/exams"));
    EXPECT_EQ(settled(opened), QVariant(42));
}

TEST_F(RouterTest, GoRemovesPushedPagesAndCompletesThemEmpty)
{
    session = kStudent;
    router->go(u"/dashboard");
    QCoro::Task<QVariant> first = router->push(QStringLiteral("/course/3"));
    QCoro::Task<QVariant> second = router->push(QStringLiteral("/topic/8"));
    EXPECT_EQ(stackPaths().size(), 3);

    router->go(u"/courses");
    EXPECT_EQ(stackPaths(), QStringList{QStringLiteral("/courses")});
    // A task still pending would give nullopt, which differs from an empty QVariant, so this also
    // proves completion.
    EXPECT_EQ(settled(first), QVariant());
    EXPECT_EQ(settled(second), QVariant());
}

// A teacher may not open the topic page, so the push lands on /teacher and the stack holds that
// path twice. The redirected page still belongs to the push, and popping it completes the task.
TEST_F(RouterTest, PushIsRedirectedLikeAnyNavigation)
{
    session = {true, Role::teacher};
    router->go(u"/teacher");
    QCoro::Task<QVariant> pushed = router->push(QStringLiteral("/topic/5"));
    EXPECT_EQ(stackPaths(), (QStringList{QStringLiteral("/teacher"), QStringLiteral("/teacher")}));
    router->pop();
    EXPECT_EQ(settled(pushed), QVariant());
}

TEST_F(RouterTest, RefreshMovesOnlyWhenTheSessionNoLongerAllowsThePage)
{
    session = kStudent;
    router->go(u"/more/exams");
    QCoro::Task<QVariant> pushed = router->push(QStringLiteral("/topic/5"));
    // Created after go and push, so the counts below come from refresh() alone.
    QSignalSpy changed(router.get(), &Router::locationChanged);

    router->refresh();
    EXPECT_EQ(changed.count(), 0) << "an allowed page stays, without a notification";

    session = SessionView{};
    router->refresh();
    EXPECT_EQ(stackPaths(), QStringList{QStringLiteral("/login")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(settled(pushed), QVariant());
}

TEST_F(RouterTest, EachNavigationAnnouncesOneLocationChange)
{
    session = kStudent;
    QSignalSpy changed(router.get(), &Router::locationChanged);
    router->go(u"/dashboard");
    QCoro::Task<QVariant> pushed = router->push(QStringLiteral("/browse-topics"));
    router->back();
    // Only the first page is left by now, so this call changes nothing and emits nothing.
    router->back();
    EXPECT_EQ(changed.count(), 3) << "go, push and the one possible back";
    EXPECT_EQ(settled(pushed), QVariant());
}

TEST_F(RouterTest, PendingPushCompletesWhenTheRouterGoesAway)
{
    session = kStudent;
    router->go(u"/dashboard");
    QCoro::Task<QVariant> pushed = router->push(QStringLiteral("/topic/1"));
    // The task belongs to the test and outlives the router, whose destruction has to complete it.
    router.reset();
    EXPECT_EQ(settled(pushed), QVariant());
}
