// The parent, teacher and school homes and the student's account pages against the dev server.
#include "core/widgets/state_view.h"
#include "features/requests/screens/connection_requests_screen.h"
#include "features/role_homes/providers/role_home_data.h"
#include "features/role_homes/screens/parent_dashboard_screen.h"
#include "features/role_homes/screens/school_dashboard_screen.h"
#include "features/role_homes/screens/teacher_dashboard_screen.h"
#include "support/dev_server.h"
#include "support/signed_in_session.h"

#include <gtest/gtest.h>

namespace {

// One dev server is started for the whole suite, and SetUp sends it both resets before each test,
// so a test may answer a request or plant a fault without upsetting the next one.
class HomesAgainstDevServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new DevServer;
        ASSERT_TRUE(server->start()) << server->output().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        server->admin(QStringLiteral("reset"));
        server->admin(QStringLiteral("account/reset"));
        // This has to come before a test signs in, because the session and the screens send their
        // requests to this origin.
        AppConfig::setServerOriginForTesting(server->origin());
    }
    bool signIn(SignedInSession &s, const char *user)
    {
        // The password is derived from the user name, so an account that does not follow the
        // pattern, such as school2, has to call login itself.
        return await(s.auth->login(QString::fromLatin1(user), QString::fromLatin1(user) + QStringLiteral("123")));
    }
    // Waits for ready alone: a load that fails does not count, and the caller sees false once
    // waitUntil gives up.
    template<typename Screen>
    static bool loaded(Screen &screen)
    {
        return waitUntil([&] { return screen.loadState().phase() == LoadState::Phase::ready; });
    }
    // Static because gtest makes a new fixture object for each test, while the server has to
    // outlive them all. SetUpTestSuite creates it and TearDownTestSuite deletes it.
    static DevServer *server;
};
DevServer *HomesAgainstDevServer::server = nullptr;

TEST_F(HomesAgainstDevServer, ParentSeesLinkedStudents)
{
    SignedInSession s(false);
    ASSERT_TRUE(signIn(s, "parent"));
    ParentDashboardScreen home;
    ASSERT_TRUE(loaded(home));
    ASSERT_EQ(home.students().size(), 3);
    EXPECT_EQ(role_home::studentCard(home.students()[2]).title, QStringLiteral("alina.s"));
}

TEST_F(HomesAgainstDevServer, TeacherSeesClassTiles)
{
    SignedInSession s(false);
    ASSERT_TRUE(signIn(s, "teacher"));
    TeacherDashboardScreen home;
    ASSERT_TRUE(loaded(home));
    ASSERT_EQ(home.classes().size(), 5);
    // The line is the subject alone, as the tile leaves out a grade or student count it does not
    // have.
    EXPECT_EQ(role_home::classTile(home.classes()[2]).line, QStringLiteral("Problem solving"));
}

TEST_F(HomesAgainstDevServer, SchoolFiguresAndTheirFallBacks)
{
    SignedInSession s(false);
    ASSERT_TRUE(signIn(s, "school"));
    {
        // The inner scope destroys this home before the sign-out below, so it is not alive while
        // the account changes.
        SchoolDashboardScreen home;
        ASSERT_TRUE(loaded(home));
        EXPECT_EQ(home.figureValues(), (QStringList{"42", "36", "812", "78.4%"}));
    }
    await(s.auth->logout());
    ASSERT_TRUE(await(s.auth->login(QStringLiteral("school2"), QStringLiteral("school123"))));
    SchoolDashboardScreen home;
    ASSERT_TRUE(loaded(home));
    // This school has no average score to show, hence the dash without a percent sign.
    EXPECT_EQ(home.figureValues(), (QStringList{"2", "12", "240", "\u2014"}));

    // Either request failing fails the load; Retry asks for both again.
    server->admin(QStringLiteral("faults"), R"({"status":500,"path":"/api/educational/school/teachers"})");
    // The fault covers the teachers path alone. The statistics can still be answered, yet the page
    // must show the error and not half of its data.
    await(home.load());
    EXPECT_EQ(home.stateView()->shown(), StateView::Shown::error);
    // The reset also removes the planted fault, which lets the next load succeed with the same
    // session.
    server->admin(QStringLiteral("reset"));
    await(home.load());
    EXPECT_EQ(home.stateView()->shown(), StateView::Shown::content);
}

TEST_F(HomesAgainstDevServer, StudentAnswersARequestAndItMovesToHistory)
{
    SignedInSession s(false);
    ASSERT_TRUE(signIn(s, "student"));
    ConnectionRequestsScreen screen;
    ASSERT_TRUE(loaded(screen));
    // The split is kept by value, so the request handed to respond does not depend on the list
    // that the reload replaces.
    requests::Split before = requests::split(screen.requestList());
    ASSERT_EQ(before.waiting.size(), 2);
    await(screen.respond(before.waiting[0], QStringLiteral("approve")));
    // The fresh list can arrive after respond has finished, so the test waits for the waiting
    // count to fall from 2 to 1 before it looks at the history.
    ASSERT_TRUE(waitUntil([&] { return requests::split(screen.requestList()).waiting.size() == 1; }));
    EXPECT_EQ(requests::split(screen.requestList()).history.size(), 4);
}

} // namespace
