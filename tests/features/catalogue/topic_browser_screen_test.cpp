// The catalogue screen over a scripted server: its search field, chips, error and keyboard.
#include "core/state/session_scope.h"
#include "core/widgets/error_state.h"
#include "core/widgets/text_field.h"
#include "features/catalogue/providers/topics_provider.h"
#include "features/catalogue/screens/topic_browser_screen.h"
#include "features/catalogue/widgets/catalogue_grid.h"
#include "features/catalogue/widgets/filter_pill.h"
#include "support/home_screen_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives one TopicBrowserScreen over scripted answers and checks the screen and its TopicsProvider
// side by side. open() queues the catalogue, builds and shows the screen, and returns once the
// load has settled, so it comes first in each test. After that the tests act by keys, clicks or
// the provider. Search and filters work on the topics already loaded, so checks after an edit need
// neither a wait nor another scripted answer.
class CatalogueScreen : public Screens {
protected:
    void open(const QByteArray &data)
    {
        // The caller passes only the map of grades, and the success wrapper is added here. The
        // answer is queued before the screen exists because the screen starts the request itself.
        answer(200, R"({"success": true, "data": )" + data + "}");
        screen = std::make_unique<TopicBrowserScreen>();
        // The grid takes its columns from this width: the keyboard test counts on two of them.
        screen->resize(1000, 800);
        screen->show();
        ASSERT_TRUE(waitUntil([&] {
            // "Not loading" is also true before the load begins, so the wait asks as well for a
            // request that has reached the server.
            return provider<TopicsProvider>() && !provider<TopicsProvider>()->isLoading()
                && provider<TopicsProvider>()->loadState().phase() != LoadState::Phase::loading
                && !server.requests().isEmpty();
        }));
        // Runs the events still queued after the load, so pending widget updates are done before a
        // test reads them.
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TopicBrowserScreen> screen;
};

TEST_F(CatalogueScreen, ClearKeepsTheTypedTextAndTheNextEditSearchesAgain)
{
    open(R"({"5": [{"node_id": 1, "title": "Algebra basics", "category": "Algebra"},
                   {"node_id": 2, "title": "Fractions", "category": "Numbers", "difficulty_level": 2}]})");
    TopicsProvider *p = provider<TopicsProvider>();
    EXPECT_EQ(screen->shownBody(), TopicBrowserScreen::Body::results);
    EXPECT_FALSE(screen->clearChip()->isVisibleTo(screen.get()));
    EXPECT_TRUE(screen->categoryChip()->isVisibleTo(screen.get()));

    QTest::keyClicks(screen->searchField()->lineEdit(), QStringLiteral("alg"));
    EXPECT_EQ(p->searchQuery(), "alg");
    EXPECT_EQ(screen->grid()->tileCount(), 1);
    p->setFilters({.difficulty = 2});
    // "alg" matches only topic 1 and difficulty 2 only topic 2, so the query and the filter
    // together leave nothing.
    EXPECT_EQ(screen->shownBody(), TopicBrowserScreen::Body::noResults);
    EXPECT_TRUE(screen->clearChip()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->difficultyChip()->text(), "Difficulty 2");
    EXPECT_TRUE(screen->difficultyChip()->selectedLook());

    screen->clearChip()->click();
    // Field and query differ from here on: the field still shows "alg" while the query is empty
    // and both topics are back.
    EXPECT_EQ(screen->searchField()->text(), "alg");
    EXPECT_EQ(p->searchQuery(), "");
    EXPECT_EQ(screen->grid()->tileCount(), 2);
    QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_A);
    // The key is added to the text that was kept, so the query becomes the whole "alga", not just
    // "a".
    EXPECT_EQ(p->searchQuery(), "alga");

    QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(screen->searchField()->text(), "");
    EXPECT_EQ(p->searchQuery(), "");
}

TEST_F(CatalogueScreen, NoCategoryChipWithoutCategoriesAndAnErrorWithRetry)
{
    open(R"({"7": [{"node_id": 1, "title": "Counting"}]})");
    EXPECT_FALSE(screen->categoryChip()->isVisibleTo(screen.get()));

    // Drops the scripted catalogue so that the reload gets the 500 below.
    server.clear();
    answer(500, R"({"message": "Catalogue offline"})");
    TopicsProvider *p = provider<TopicsProvider>();
    await(p->loadAllTopics());
    EXPECT_EQ(screen->shownBody(), TopicBrowserScreen::Body::error);
    EXPECT_EQ(screen->errorView()->message(), "Catalogue offline");
    // The error covers the screen, yet the topic loaded earlier is still held: a failed reload
    // does not empty the catalogue.
    EXPECT_EQ(p->allTopics().size(), 1);
}

TEST_F(CatalogueScreen, ArrowKeysMoveBetweenTilesAndEnterOpensOne)
{
    // Five topics without a grade (grade 1: three rows of two at this width) and one of grade 6.
    open(R"({"5": )" + topicsJson(5, 10) + R"(, "6": [{"node_id": 99, "title": "Last", "grade_level": 6}]})");
    CatalogueGrid *grid = screen->grid();
    ASSERT_EQ(grid->tileCount(), 6);
    ASSERT_EQ(grid->columns(), 2);
    QSignalSpy opened(grid, &CatalogueGrid::activated);
    grid->setFocus(Qt::TabFocusReason);
    const int start = grid->currentTile();
    EXPECT_EQ(start, 0);
    struct Step {
        Qt::Key key;
        int tile;
    };
    // The rows are 0 1, 2 3 and 4 for grade 1, then 5 for grade 6. Down from 3 has no tile
    // straight below and lands on 4, the end of the short row; Down again crosses into the next
    // grade. Left from 4 goes back to the end of the row above, 3.
    for (const Step &s : {Step{Qt::Key_Right, 1}, Step{Qt::Key_Down, 3}, Step{Qt::Key_Down, 4}, Step{Qt::Key_Down, 5},
                          Step{Qt::Key_Up, 4}, Step{Qt::Key_Left, 3}, Step{Qt::Key_Home, 0}, Step{Qt::Key_End, 5}}) {
        QTest::keyClick(grid, s.key);
        EXPECT_EQ(grid->currentTile(), s.tile) << s.key;
    }
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(opened.count(), 1);
    // End left tile 5 current, and the signal carries its node id, 99, not its index.
    EXPECT_EQ(opened[0][0].toLongLong(), 99);

    // The grid has the focus until now, so the find shortcut must move it to the search field.
    QTest::keySequence(screen.get(), QKeySequence::Find);
    EXPECT_TRUE(screen->searchField()->lineEdit()->hasFocus());
}

} // namespace
