// The learning home against the dev server: sign in, the home shows the seeded topics, the course
// grid and a course, the catalogue finds a topic by text and opens it; the 5,000-topic switch.
#include "core/state/session_scope.h"
#include "core/widgets/section_card.h"
#include "core/widgets/text_field.h"
#include "features/catalogue/providers/topics_provider.h"
#include "features/catalogue/screens/topic_browser_screen.h"
#include "features/catalogue/widgets/catalogue_grid.h"
#include "features/courses/providers/courses_provider.h"
#include "features/courses/screens/course_detail_screen.h"
#include "features/courses/widgets/node_row.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/dashboard/widgets/topic_card.h"
#include "support/home_app.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the whole app against one DevServer, which the suite starts once and shares through a
// static pointer. The server gets a reset request before each test, and each test then builds its
// own HomeApp on the server's origin and signs in. From there the tests move by router address and
// by key presses, and read the providers and widgets to see what came of it. Answers arrive
// asynchronously, so a page's content is polled with waitUntil before it is checked.
class HomeEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new DevServer;
        // The server's own output becomes the failure message, so a failed start can be diagnosed
        // from the test log.
        ASSERT_TRUE(server->start()) << server->output().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override { server->admin(QStringLiteral("reset")); }
    static inline DevServer *server = nullptr;
};

TEST_F(HomeEndToEnd, SignInBrowseSearchAndOpenATopic)
{
    HomeApp h(server->origin(), QStringLiteral("en"), QStringLiteral("light"), {1280, 820});
    ASSERT_TRUE(h.signIn(QStringLiteral("student"), QStringLiteral("student123")));
    ASSERT_TRUE(waitUntil([] {
        // The provider can still be null while this polls, so it is tested before its summary. The
        // tiles below are read only once the summary is in.
        auto *d = provider<DashboardProvider>();
        return d && d->summary() && !d->isLoading();
    }));
    auto *home = h.find<DashboardScreen>();
    ASSERT_NE(home, nullptr);
    ASSERT_GT(home->continueSection()->tileCount(), 0);
    // value(0) gives null for an empty list and qobject_cast gives null for a tile of another
    // class, so the next assertion covers both.
    auto *first = qobject_cast<TopicCard *>(home->continueSection()->tiles().value(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->topic().title, "Linear equations in one unknown");
    EXPECT_TRUE(first->accessibleName().contains(QStringLiteral("65% complete")));
    EXPECT_EQ(home->testsSection()->tileCount(), 6);

    // A course and its topics in the user's language.
    h.app->router()->go(u"/course/3");
    // The screen is looked up again on each poll because it may not exist yet, and the page counts
    // as shown only with all ten rows.
    ASSERT_TRUE(waitUntil([&] {
        auto *c = h.find<CourseDetailScreen>();
        return c && c->shownBody() == CourseDetailScreen::Body::page && c->rows().size() == 10;
    }));
    EXPECT_EQ(h.find<CourseDetailScreen>()->rows()[0]->node().title, "Points, lines and angles");

    // The catalogue: search, then open the one match.
    h.app->router()->go(u"/browse-topics");
    ASSERT_TRUE(waitUntil([&] {
        auto *t = provider<TopicsProvider>();
        return t && t->allTopics().size() == 60 && !t->isLoading();
    }));
    auto *browser = h.find<TopicBrowserScreen>();
    ASSERT_NE(browser, nullptr);
    QTest::keyClicks(browser->searchField()->lineEdit(), QStringLiteral("pythag"));
    // No wait follows the typing: the search runs over the topics already held, so the grid must
    // show the single match at once.
    ASSERT_EQ(browser->grid()->tileCount(), 1);
    EXPECT_EQ(browser->grid()->tileTopic(0)->nodeId, 128);
    // Focus by Tab makes the first tile current, so Return opens topic 128 without an arrow key.
    browser->grid()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(browser->grid(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return h.app->router()->location() == QLatin1String("/topic/128"); }));
    // The catalogue stays below the topic, as it was.
    EXPECT_TRUE(h.app->router()->canPop());
}

TEST_F(HomeEndToEnd, CataloguesOfFiveThousandTopics)
{
    // The size is set before the app signs in, so its first catalogue load already brings all
    // 5,000 topics.
    ASSERT_EQ(server->admin(QStringLiteral("catalog"), R"({"size": 5000})"), 200);
    HomeApp h(server->origin(), QStringLiteral("en"), QStringLiteral("light"), {1280, 820});
    ASSERT_TRUE(h.signIn(QStringLiteral("student"), QStringLiteral("student123")));
    h.app->router()->go(u"/browse-topics");
    ASSERT_TRUE(waitUntil(
        [] {
            auto *t = provider<TopicsProvider>();
            return t && t->allTopics().size() == 5000;
        },
        20000));
    EXPECT_EQ(provider<TopicsProvider>()->availableGrades().size(), 11);
    // The server outlives this test, so the size goes to 0 here and is not left at 5000 for a test
    // that runs later.
    server->admin(QStringLiteral("catalog"), R"({"size": 0})");
}

} // namespace
