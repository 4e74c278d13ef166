// Pictures of the learning home for docs/screenshots. Runs only when VELMORA_HOME_SCREENSHOTS names
// the folder to write to (it is not a check, and it needs a few seconds):
//   VELMORA_HOME_SCREENSHOTS=docs/screenshots build/tests/tst_features_learning_home --gtest_filter='HomeScreenshots.*'
#include "core/state/session_scope.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/pull_to_refresh_area.h"
#include "features/courses/screens/course_detail_screen.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/catalogue/providers/topics_provider.h"
#include "features/catalogue/screens/topic_browser_screen.h"
#include "features/catalogue/widgets/catalogue_grid.h"
#include "features/catalogue/widgets/choice_sheet.h"
#include "home_app.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Empty when the variable is unset or blank, which is what the fixture tests to decide whether to
// run at all.
QString outDir() { return qEnvironmentVariable("VELMORA_HOME_SCREENSHOTS"); }

// Pauses before the grab so that a scroll, resize or opened sheet from the line before has time to
// be drawn. The name "courses" ends up as home_courses.png in the folder. A picture that cannot be
// written fails the test but does not stop the ones after it.
void save(HomeApp &h, const char *name)
{
    pump(450);
    const QString path = outDir() + QStringLiteral("/home_") + QString::fromLatin1(name) + QStringLiteral(".png");
    EXPECT_TRUE(h.app->window()->grab().save(path)) << path.toStdString();
}

// Looks for the data as well as for the end of loading: before a load has started nothing is
// loading either, and the analysis arrives after the summary. The null check covers the time
// before the provider exists.
bool dashboardReady()
{
    auto *d = provider<DashboardProvider>();
    return d && !d->isLoading() && d->summary() && !d->isLoadingAnalysis() && d->progressAnalysis();
}

// The server is shared by the tests of the suite, while each test builds its own app and signs in
// again.
class HomeScreenshots : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // GoogleTest runs this even if SetUp later skips every test, so the variable has to be
        // checked here as well, or a server would be started for nothing.
        if (outDir().isEmpty())
            return;
        QDir().mkpath(outDir());
        // Without animation a sheet is not caught halfway through opening.
        ModalOverlay::setAnimationDuration(0, 0);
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
        // Skipping here keeps the test body from running, and the bodies use the server, which is
        // null when no folder is named.
        if (outDir().isEmpty())
            GTEST_SKIP() << "set VELMORA_HOME_SCREENSHOTS to a folder to take the pictures";
    }
    static inline DevServer *server = nullptr;
};

TEST_F(HomeScreenshots, Dashboard)
{
    struct Shot {
        const char *language, *theme, *name;
        QSize size;
    };
    // Language, theme and size are given to the app when it is built, so each shot needs a fresh
    // one.
    for (const Shot &s :
         {Shot{"en", "light", "dashboard_wide_light", {1280, 820}},
          Shot{"en", "dark", "dashboard_wide_dark", {1280, 820}},
          Shot{"en", "light", "dashboard_narrow_light", {420, 820}},
          Shot{"en", "dark", "dashboard_narrow_dark", {420, 820}}, Shot{"fa", "light", "dashboard_fa", {1280, 820}}}) {
        HomeApp h(server->origin(), QString::fromLatin1(s.language), QString::fromLatin1(s.theme), s.size);
        ASSERT_TRUE(h.signIn(QStringLiteral("student"), QStringLiteral("student123")));
        ASSERT_TRUE(waitUntil([&] { return dashboardReady(); }));
        save(h, s.name);
        // A second picture shows the bottom of the page: dashboard_fa also gives
        // home_dashboard_fa_end.png.
        if (auto *d = h.find<DashboardScreen>()) {
            d->scrollArea()->verticalScrollBar()->setValue(d->scrollArea()->verticalScrollBar()->maximum());
            save(h, (std::string(s.name) + "_end").c_str());
        }
    }
}

TEST_F(HomeScreenshots, CoursesAndCatalogue)
{
    HomeApp h(server->origin(), QStringLiteral("en"), QStringLiteral("light"), {1280, 820});
    ASSERT_TRUE(h.signIn(QStringLiteral("student"), QStringLiteral("student123")));
    h.app->router()->go(u"/courses");
    pump(800);
    save(h, "courses");
    h.app->router()->go(u"/course/2");
    pump(800);
    save(h, "course_detail");
    if (auto *c = h.find<CourseDetailScreen>()) {
        c->scrollArea()->verticalScrollBar()->setValue(300);
        save(h, "course_detail_scrolled");
    }
    h.app->router()->go(u"/browse-topics");
    // The filter picture needs topics to filter, so this waits for a list that has arrived and is
    // not empty.
    ASSERT_TRUE(waitUntil([] {
        auto *t = provider<TopicsProvider>();
        return t && !t->isLoading() && !t->allTopics().isEmpty();
    }));
    // Set on the provider directly, without going through the sheet.
    provider<TopicsProvider>()->setFilters({.difficulty = 2});
    save(h, "catalogue_filtered");
    auto *browser = h.find<TopicBrowserScreen>();
    ASSERT_NE(browser, nullptr);
    browser->openGradeSheet();
    save(h, "catalogue_grade_sheet");
    // An open sheet would otherwise still be there in the narrow picture.
    if (browser->openSheet())
        browser->openSheet()->done(0);
    // Likewise, the narrow picture would show just the topics of difficulty 2.
    provider<TopicsProvider>()->clearFilters();
    h.app->window()->resize(420, 820);
    save(h, "catalogue_narrow");
}

// The Persian dashboard is already among the shots of the Dashboard test; this adds the course
// list and the catalogue in the dark theme.
TEST_F(HomeScreenshots, Persian)
{
    HomeApp h(server->origin(), QStringLiteral("fa"), QStringLiteral("dark"), {1280, 820});
    ASSERT_TRUE(h.signIn(QStringLiteral("student"), QStringLiteral("student123")));
    h.app->router()->go(u"/courses");
    pump(800);
    save(h, "courses_fa");
    h.app->router()->go(u"/browse-topics");
    pump(900);
    save(h, "catalogue_fa");
}

} // namespace
