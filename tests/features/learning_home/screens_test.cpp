// The home's screens over a scripted server: what they show for the provider states, the tile
// limits by width, the analysis refresh, and the catalogue's search field, chips and keyboard.
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/state/session_scope.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/text_field.h"
#include "core/session/auth_provider.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/dashboard/widgets/progress_analysis_card.h"
#include "core/widgets/section_card.h"
#include "features/catalogue/providers/topics_provider.h"
#include "features/catalogue/screens/topic_browser_screen.h"
#include "features/catalogue/widgets/catalogue_grid.h"
#include "features/catalogue/widgets/filter_pill.h"
#include "home_app.h"
#include "support/fake_server.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a JSON list with ids counting up from firstId, so that lists in one answer can be kept
// apart: topicsJson(2, 200) gives 200 and 201. A count of 0 gives []. The topics have no
// grade_level, which the keyboard test relies on.
QByteArray topicsJson(int count, int firstId)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + QByteArray(R"({"node_id": )") + QByteArray::number(firstId + i)
            + R"(, "title": "Topic )" + QByteArray::number(i) + R"(", "completion_percentage": 40})";
    return out + "]";
}

// Sessions need no ids here, as the tests just count the tiles.
QByteArray sessionsJson(int count)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + QByteArray(R"({"node_title": "Quiz", "total_questions": 10, "correct_answers": 8})");
    return out + "]";
}

// Like the fixture of the provider tests, but signed in from the start and with a global registry,
// because the screens are built without arguments and the tests reach their providers through
// provider<T>().
class Screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        storage = std::make_unique<StorageService>(std::make_unique<MemorySecretStore>(),
                                                   dir.filePath(QStringLiteral("p.json")));
        await(storage->init());
        auth = std::make_unique<AuthProvider>(*storage);
        registry = std::make_unique<ProviderRegistry>();
        registry->place(auth.get());
        // Must be in place before a test builds its screen. The session itself stays owned by the
        // fixture; the registry gets a plain pointer to it.
        ProviderRegistry::setGlobal(registry.get());
        server.enqueue(FakeServer::json(200, R"({"success": true, "token": "tok", "user_kind": "student",
            "user": {"user_id": 5, "first_name": "Ada", "last_name": "Lovelace", "grade_level": 8, "role": "student"}})"));
        ASSERT_TRUE(await(auth->login(QStringLiteral("ada"), QStringLiteral("pw"))));
        // Drops the login from the record, so the first request a test sees is the one its screen
        // makes.
        server.clear();
    }
    void TearDown() override
    {
        // The global pointer is withdrawn before the registry is destroyed, or it would point to
        // freed memory until the next SetUp.
        ProviderRegistry::setGlobal(nullptr);
        registry.reset();
    }
    // A delay holds the answer back, which gives a test time to look at the screen while it is
    // still loading.
    void answer(int status, const QByteArray &body, int delayMs = 0)
    {
        ScriptedResponse r = FakeServer::json(status, body);
        r.delayMs = delayMs;
        server.enqueue(r);
    }

    FakeServer server;
    QTemporaryDir dir;
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ProviderRegistry> registry;
};

// Ten current topics and seven sessions are more than any limit, so the tile counts show the
// limits themselves. The two ready topics show that a shorter list is not filled up.
TEST_F(Screens, DashboardShowsAtMostSixOrThreeTilesAndSixSessions)
{
    answer(200,
           R"({"data": {"currentTopics": )" + topicsJson(10, 100) + R"(, "readyTopics": )" + topicsJson(2, 200)
               + R"(, "reviewTopics": null, "testSessions": )" + sessionsJson(7) + "}}");
    // "is_cached" decides the badge: false reads "Live", and true reads "Cached" in the refresh
    // test below.
    answer(200, R"({"analysis_text": "Keep going", "is_cached": false})");
    DashboardScreen screen;
    screen.resize(700, 800);
    screen.show();
    DashboardProvider *p = provider<DashboardProvider>();
    ASSERT_TRUE(waitUntil([&] { return p->summary() && p->progressAnalysis(); }));
    EXPECT_EQ(screen.shownBody(), DashboardScreen::Body::cards);
    EXPECT_EQ(screen.continueSection()->tileCount(), 6);
    EXPECT_EQ(screen.readySection()->tileCount(), 2);
    // A null list is shown as an empty section and is not an error.
    EXPECT_TRUE(screen.reviewSection()->showsEmpty());
    EXPECT_EQ(screen.testsSection()->tileCount(), 6);
    EXPECT_EQ(screen.analysisCard()->badgeText(), "Live");
    EXPECT_EQ(screen.analysisCard()->shownText(), "Keep going");

    // The limit changes between 700 and 699 pixels: six topic tiles at 700, three one pixel below.
    // The sessions keep their six at both widths.
    screen.resize(699, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.continueSection()->tileCount(), 3);
    EXPECT_EQ(screen.testsSection()->tileCount(), 6);
}

TEST_F(Screens, DashboardErrorShowsTheTextAndRetryLoadsAgain)
{
    // A number where the title should be text makes the whole summary unreadable, and the message
    // names the field.
    answer(200, R"({"data": {"currentTopics": [{"node_id": 1, "title": 7}]}})");
    DashboardScreen screen;
    screen.resize(900, 800);
    screen.show();
    DashboardProvider *p = provider<DashboardProvider>();
    ASSERT_TRUE(waitUntil([&] { return p->error().has_value(); }));
    EXPECT_EQ(screen.shownBody(), DashboardScreen::Body::error);
    EXPECT_TRUE(screen.errorView()->message().contains(QStringLiteral("title")));
    EXPECT_EQ(server.requests().size(), 1); // no analysis after a failed summary

    server.clear();
    answer(200, R"({"data": {}})");
    // A retry runs the full load again, so the analysis that follows a good summary needs its
    // answer too.
    answer(200, R"({"data": {"analysis_text": ""}})");
    screen.errorView()->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !p->error() && !p->isLoading(); }));
    // An empty "data" object is a valid summary: the cards come back, with nothing in them.
    EXPECT_EQ(screen.shownBody(), DashboardScreen::Body::cards);
    EXPECT_TRUE(screen.continueSection()->showsEmpty());
}

TEST_F(Screens, AnalysisRefreshCannotBePressedTwiceWhileLoading)
{
    answer(200, R"({"data": {}})");
    answer(200, R"({"data": {"analysis_text": "Old", "is_cached": true}})");
    DashboardScreen screen;
    screen.resize(900, 800);
    screen.show();
    DashboardProvider *p = provider<DashboardProvider>();
    // Both conditions matter: the first analysis must have arrived, and its load must be over, or
    // the button would not yet be ready to press.
    ASSERT_TRUE(waitUntil([&] { return p->progressAnalysis().has_value() && !p->isLoadingAnalysis(); }));
    EXPECT_EQ(screen.analysisCard()->badgeText(), "Cached");

    server.clear();
    // The answer is held back for 300 ms so that the second click and the checks around it fall
    // within the load.
    answer(200, R"({"data": {"analysis_text": "New", "is_cached": false}})", 300);
    IconButton *refresh = screen.analysisCard()->refreshButton();
    refresh->click();
    EXPECT_FALSE(refresh->isEnabled());
    refresh->click();
    EXPECT_EQ(screen.analysisCard()->shownText(), "Old"); // the old text stays while the new one loads
    ASSERT_TRUE(waitUntil([&] { return !p->isLoadingAnalysis(); }));
    EXPECT_TRUE(refresh->isEnabled());
    // One request for two clicks: the second one met a disabled button.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].target, "/api/users/5/ai-progress-analysis?force_refresh=true");
    EXPECT_EQ(screen.analysisCard()->shownText(), "New");
}

class CatalogueScreen : public Screens {
protected:
    // Takes the value for "data" and wraps it in a successful answer, which must be queued before
    // the screen is built.
    void open(const QByteArray &data)
    {
        answer(200, R"({"success": true, "data": )" + data + "}");
        screen = std::make_unique<TopicBrowserScreen>();
        screen->resize(1000, 800);
        screen->show();
        // Not loading is also true before a load has begun, so the wait asks for a phase other
        // than loading and a request at the server as well. The null check comes first because the
        // rest reads from the provider.
        ASSERT_TRUE(waitUntil([&] {
            return provider<TopicsProvider>() && !provider<TopicsProvider>()->isLoading()
                && provider<TopicsProvider>()->loadState().phase() != LoadState::Phase::loading
                && !server.requests().isEmpty();
        }));
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TopicBrowserScreen> screen;
};

// The field's text and the provider's query are two separate values, which clearing lets drift
// apart until the next edit.
TEST_F(CatalogueScreen, ClearKeepsTheTypedTextAndTheNextEditSearchesAgain)
{
    open(R"({"5": [{"node_id": 1, "title": "Algebra basics", "category": "Algebra"},
                   {"node_id": 2, "title": "Fractions", "category": "Numbers", "difficulty_level": 2}]})");
    TopicsProvider *p = provider<TopicsProvider>();
    EXPECT_EQ(screen->shownBody(), TopicBrowserScreen::Body::results);
    // isVisibleTo asks whether the chip is shown within the screen, whatever the state of the
    // window itself.
    EXPECT_FALSE(screen->clearChip()->isVisibleTo(screen.get()));
    EXPECT_TRUE(screen->categoryChip()->isVisibleTo(screen.get()));

    QTest::keyClicks(screen->searchField()->lineEdit(), QStringLiteral("alg"));
    EXPECT_EQ(p->searchQuery(), "alg");
    EXPECT_EQ(screen->grid()->tileCount(), 1);
    p->setFilters({.difficulty = 2});
    // "alg" matches just the first topic and difficulty 2 just the second, so together they leave
    // nothing.
    EXPECT_EQ(screen->shownBody(), TopicBrowserScreen::Body::noResults);
    EXPECT_TRUE(screen->clearChip()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->difficultyChip()->text(), "Difficulty 2");
    EXPECT_TRUE(screen->difficultyChip()->selectedLook());

    screen->clearChip()->click();
    // The chip empties the query and the filters but not the field, so both topics are back while
    // "alg" is still to be read there.
    EXPECT_EQ(screen->searchField()->text(), "alg");
    EXPECT_EQ(p->searchQuery(), "");
    EXPECT_EQ(screen->grid()->tileCount(), 2);
    // An edit sends the whole text of the field, not the new letter alone: "alg" plus "a" makes
    // the query "alga".
    QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_A);
    EXPECT_EQ(p->searchQuery(), "alga");

    // Escape, unlike the chip, empties the field along with the query.
    QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(screen->searchField()->text(), "");
    EXPECT_EQ(p->searchQuery(), "");
}

TEST_F(CatalogueScreen, NoCategoryChipWithoutCategoriesAndAnErrorWithRetry)
{
    // The one topic has no category, so there would be nothing to choose from behind the chip.
    open(R"({"7": [{"node_id": 1, "title": "Counting"}]})");
    EXPECT_FALSE(screen->categoryChip()->isVisibleTo(screen.get()));

    server.clear();
    answer(500, R"({"message": "Catalogue offline"})");
    TopicsProvider *p = provider<TopicsProvider>();
    await(p->loadAllTopics());
    // The error takes over the page even though the provider still holds the topic from the first
    // load.
    EXPECT_EQ(screen->shownBody(), TopicBrowserScreen::Body::error);
    EXPECT_EQ(screen->errorView()->message(), "Catalogue offline");
    EXPECT_EQ(p->allTopics().size(), 1);
}

TEST_F(CatalogueScreen, ArrowKeysMoveBetweenTilesAndEnterOpensOne)
{
    // Five topics without a grade (grade 1: three rows of two at this width) and one of grade 6.
    open(R"({"5": )" + topicsJson(5, 10) + R"(, "6": [{"node_id": 99, "title": "Last", "grade_level": 6}]})");
    CatalogueGrid *grid = screen->grid();
    ASSERT_EQ(grid->tileCount(), 6);
    // The steps below hold for two columns, which the width of 1000 set in open() gives; another
    // width or tile size would change the targets.
    ASSERT_EQ(grid->columns(), 2);
    QSignalSpy opened(grid, &CatalogueGrid::activated);
    grid->setFocus(Qt::TabFocusReason);
    // Keyboard focus alone makes the first tile current, before an arrow is pressed.
    const int start = grid->currentTile();
    EXPECT_EQ(start, 0);
    struct Step {
        Qt::Key key;
        int tile;
    };
    // The tiles lie as 0 1, 2 3, 4 for grade 1 and 5 for grade 6. Down from 3 lands on 4, since
    // the last row has no second tile, and the next Down crosses into the other grade. Left from 4
    // wraps to 3, the end of the row above.
    for (const Step &s : {Step{Qt::Key_Right, 1}, Step{Qt::Key_Down, 3}, Step{Qt::Key_Down, 4}, Step{Qt::Key_Down, 5},
                          Step{Qt::Key_Up, 4}, Step{Qt::Key_Left, 3}, Step{Qt::Key_Home, 0}, Step{Qt::Key_End, 5}}) {
        QTest::keyClick(grid, s.key);
        EXPECT_EQ(grid->currentTile(), s.tile) << s.key;
    }
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(opened.count(), 1);
    // The signal carries the topic's id, 99, and not the tile's index, 5, where End had left the
    // selection.
    EXPECT_EQ(opened[0][0].toLongLong(), 99);

    // QKeySequence::Find stands for the platform's own search shortcut, so the test does not name
    // a key combination.
    QTest::keySequence(screen.get(), QKeySequence::Find);
    EXPECT_TRUE(screen->searchField()->lineEdit()->hasFocus());
}

} // namespace
