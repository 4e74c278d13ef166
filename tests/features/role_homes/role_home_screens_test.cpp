// The role homes against a scripted server: what a malformed answer does to the page, and the frame
// they share (reload, language, the signed-in user in the title).
#include "core/localization/app_localizations.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/state_view.h"
#include "features/role_homes/screens/parent_dashboard_screen.h"
#include "features/role_homes/screens/teacher_dashboard_screen.h"
#include "support/signed_in_session.h"

#include <gtest/gtest.h>

namespace {

bool phaseIs(LoadedPage &page, LoadState::Phase phase)
{
    return waitUntil([&] { return page.loadState().phase() == phase; });
}

// One record that is not an object fails the whole list: the error view with Retry, not a list with
// a blank card; Retry asks again and shows the good answer.
TEST(RoleHomeScreens, AMalformedRecordShowsTheErrorAndRetryLoadsAgain)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    s.answer(R"({"students":[{"username":"alina.s"},5]})");
    ParentDashboardScreen home;
    ASSERT_TRUE(phaseIs(home, LoadState::Phase::failed));
    EXPECT_EQ(home.stateView()->shown(), StateView::Shown::error);
    EXPECT_TRUE(home.students().isEmpty());

    s.server->clear();
    s.answer(R"({"students":[{"username":"alina.s"}]})");
    Q_EMIT home.stateView()->reloadRequested();
    ASSERT_TRUE(phaseIs(home, LoadState::Phase::ready));
    EXPECT_EQ(s.server->requests().size(), 1);
    ASSERT_EQ(home.students().size(), 1);
    EXPECT_EQ(home.students()[0].username, QStringLiteral("alina.s"));
    EXPECT_EQ(home.stateView()->shown(), StateView::Shown::content);
}

// The title follows the interface language and the signed-in user without asking the server again.
TEST(RoleHomeScreens, TheTitleFollowsTheLanguageAndTheUser)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    s.answer(R"({"classes":[{"class_name":"8-A"}]})");
    TeacherDashboardScreen home;
    ASSERT_TRUE(phaseIs(home, LoadState::Phase::ready));
    EXPECT_EQ(home.appBar()->title(), QStringLiteral("Welcome, Aigerim"));
    const qsizetype asked = s.server->requests().size();

    // The application switches the texts on the settings' change, before the language signal.
    AppLocalizations::setCurrentLanguage(QStringLiteral("ru"));
    await(s.settings->setLanguage(QStringLiteral("ru")));
    EXPECT_EQ(home.appBar()->title(), QStringLiteral("Добро пожаловать, Aigerim"));
    await(s.auth->logout());
    EXPECT_EQ(home.appBar()->title(), QStringLiteral("Добро пожаловать, Учитель"));
    EXPECT_EQ(home.classes().size(), 1); // the kept answer is laid out again, not asked for
    EXPECT_EQ(s.server->requests().size() - asked, 1); // the sign-out only
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
}

} // namespace
