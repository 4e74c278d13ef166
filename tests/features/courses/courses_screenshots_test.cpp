// Pictures of the courses and the catalogue for docs/screenshots. Disabled (it is not a check, and it
// needs a few seconds); run it with VELMORA_HOME_SCREENSHOTS naming the folder to write to:
//   VELMORA_HOME_SCREENSHOTS=docs/screenshots build/tests/tst_features_courses --gtest_also_run_disabled_tests \
//     --gtest_filter='HomeScreenshots.*'
#include "core/state/session_scope.h"
#include "features/catalogue/providers/topics_provider.h"
#include "features/catalogue/screens/topic_browser_screen.h"
#include "features/catalogue/widgets/choice_sheet.h"
#include "features/courses/screens/course_detail_screen.h"
#include "support/home_screenshots.h"

#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Walks the app through the course and catalogue pages and saves a picture at each stop, with the
// server and save() coming from the fixture. Filters, an open sheet and the window size carry over
// from one picture to the next, so the order of the steps decides what each picture shows.
TEST_F(HomeScreenshots, DISABLED_CoursesAndCatalogue)
{
    HomeApp h(server->origin(), QStringLiteral("en"), QStringLiteral("light"), {1280, 820});
    ASSERT_TRUE(h.signIn(QStringLiteral("student"), QStringLiteral("student123")));
    h.app->router()->go(u"/courses");
    // A fixed pause, not a condition, gives the page time to load and draw before it is saved.
    pump(800);
    save(h, "courses");
    h.app->router()->go(u"/course/2");
    pump(800);
    save(h, "course_detail");
    // If the page is not there, only the scrolled picture is left out and the run goes on.
    if (auto *c = h.find<CourseDetailScreen>()) {
        c->scrollArea()->verticalScrollBar()->setValue(300);
        save(h, "course_detail_scrolled");
    }
    h.app->router()->go(u"/browse-topics");
    ASSERT_TRUE(waitUntil([] {
        auto *t = provider<TopicsProvider>();
        return t && !t->isLoading() && !t->allTopics().isEmpty();
    }));
    provider<TopicsProvider>()->setFilters({.difficulty = 2});
    save(h, "catalogue_filtered");
    auto *browser = h.find<TopicBrowserScreen>();
    ASSERT_NE(browser, nullptr);
    browser->openGradeSheet();
    save(h, "catalogue_grade_sheet");
    // The sheet must be gone before the next picture; 0 is Qt's Rejected result for a dialog.
    if (browser->openSheet())
        browser->openSheet()->done(0);
    // Without this the narrow picture would still show only topics of difficulty 2.
    provider<TopicsProvider>()->clearFilters();
    h.app->window()->resize(420, 820);
    save(h, "catalogue_narrow");
}

// Takes both lists in Persian with the dark theme, so one pass covers right-to-left text and the
// dark colours.
TEST_F(HomeScreenshots, DISABLED_Persian)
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
