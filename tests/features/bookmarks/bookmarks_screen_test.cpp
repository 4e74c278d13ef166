// The bookmarks screen against a scripted server: the card texts, optimistic removal and the order
// after a refusal, and removals that cannot be sent.
#include "app/app_pages.h"
#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/state/load_state.h"
#include "core/state/provider_registry.h"
#include "core/widgets/card.h"
#include "core/widgets/snackbar.h"
#include "features/bookmarks/screens/bookmarks_screen.h"
#include "support/async.h"
#include "support/fake_server.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QByteArray kList = R"({"success": true, "data": [
  {"bookmark_id": 1, "node_id": 3, "node_title": "Quadratics", "category": "Algebra", "grade_level": 8, "notes": "exam"},
  {"bookmark_id": "2", "node_id": "x", "notes": "Notes only"},
  {"node_id": 5, "node_title": "No id"},
  {"bookmark_id": 4, "node_id": 6, "node_title": "Last", "category": "", "grade_level": 7}
]})";

class BookmarksFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
        ProviderRegistry::setGlobal(&registry);
        router = std::make_unique<Router>(
            app_pages::routeTable(),
            [] {
                return SessionView{true, Role::student};
            },
            AppRouter::kInitialLocation);
        router->go(QStringLiteral("/more/bookmarks"));
        registry.place<Router>(router.get());
        window.resize(800, 700);
        auto *layout = new QVBoxLayout(&window);
        screen = new BookmarksScreen;
        layout->addWidget(screen);
        window.show();
    }
    void TearDown() override { ProviderRegistry::setGlobal(nullptr); }

    void loaded()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return !screen->loadState()->isLoading() && screen->loadState()->phase() != LoadState::Phase::idle;
        }));
    }
    QStringList titles() const
    {
        QStringList out;
        for (const auto &item : screen->items())
            out << BookmarksScreen::cardText(item).title;
        return out;
    }
    void remove(int index)
    {
        const auto key = screen->items().at(index).key;
        auto *button = window.findChild<QAbstractButton *>(QStringLiteral("removeBookmark%1").arg(key));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    FakeServer server;
    ProviderRegistry registry;
    std::unique_ptr<Router> router;
    QWidget window;
    BookmarksScreen *screen = nullptr;
};

TEST_F(BookmarksFlow, CardTexts)
{
    server.enqueue(FakeServer::json(200, kList));
    loaded();
    const struct {
        const char *title, *subtitle, *notes;
    } rows[] = {
        {"Quadratics", "Algebra \u2022 Grade 8", "exam"},
        {"Topic", "", "Notes only"},
        {"No id", "", ""},
        {"Last", "Grade 7", ""},
    };
    ASSERT_EQ(screen->items().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto t = BookmarksScreen::cardText(screen->items().at(i));
        EXPECT_EQ(t.title, QString::fromUtf8(rows[i].title)) << i;
        EXPECT_EQ(t.subtitle, QString::fromUtf8(rows[i].subtitle)) << i;
        EXPECT_EQ(t.notes, QString::fromUtf8(rows[i].notes)) << i;
    }
    // An untitled bookmark reads "Topic" in the interface language.
    for (const QString &code : AppLocalizations::supportedLanguages()) {
        AppLocalizations::setCurrentLanguage(code);
        EXPECT_EQ(BookmarksScreen::cardText(screen->items().at(1)).title, AppLocalizations::current().get(u"topic"))
            << qPrintable(code);
    }
    EXPECT_EQ(AppLocalizations(QStringLiteral("en")).get(u"topic"), QStringLiteral("Topic"));
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
    // A card with a usable topic opens it over the list; others cannot be tapped.
    auto *first = window.findChild<Card *>(QStringLiteral("bookmark%1").arg(screen->items().at(0).key));
    auto *second = window.findChild<Card *>(QStringLiteral("bookmark%1").arg(screen->items().at(1).key));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(second->isClickable());
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->location() == QStringLiteral("/topic/3"); }));
}

TEST_F(BookmarksFlow, ARefusedRemovalMovesTheBookmarkToTheEnd)
{
    // The server's answers, in the order of the requests.
    server.enqueue(FakeServer::json(200, kList));
    ScriptedResponse refused = FakeServer::json(403, R"({"success": false, "message": "Not yours"})");
    refused.delayMs = 100;
    server.enqueue(refused);
    server.enqueue(FakeServer::json(200, R"({"success": true})"));
    loaded();
    // Without a bookmark id nothing is sent and nothing changes. A removal takes the card away
    // at once, before its request leaves: a card still there is a removal that never started.
    remove(2);
    EXPECT_EQ(screen->items().size(), 4);
    EXPECT_EQ(server.requests().size(), 1);

    remove(0);
    // Gone at once, before the server answers.
    EXPECT_EQ(titles(), (QStringList{"Topic", "No id", "Last"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->items().size() == 4; }));
    EXPECT_EQ(titles(), (QStringList{"Topic", "No id", "Last", "Quadratics"}));
    EXPECT_EQ(server.requests().at(1).method, QByteArray("DELETE"));
    EXPECT_EQ(server.requests().at(1).target, QByteArray("/api/bookmarks/1"));
    Snackbar *notice = Snackbar::current(&window);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("Could not remove bookmark: Not yours"));

    // An accepted removal is final: nothing is loaded again. Awaited to its end, answer included:
    // a reload would have started by then.
    await(screen->remove(screen->items().at(0).key)); // "2" as text still reads as an id
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests().at(2).target, QByteArray("/api/bookmarks/2"));
    EXPECT_EQ(titles(), (QStringList{"No id", "Last", "Quadratics"}));
    EXPECT_FALSE(screen->loadState()->isLoading());
    EXPECT_EQ(server.requests().size(), 3);
}

// The student leaves the list (another page over it) before the server refuses: the bookmark is
// back in the list all the same, and the reason is told when the list is in view again.
TEST_F(BookmarksFlow, ARefusalWhileTheListIsOutOfViewStillPutsTheBookmarkBack)
{
    server.enqueue(FakeServer::json(200, kList));
    ScriptedResponse refused = FakeServer::json(403, R"({"success": false, "message": "Not yours"})");
    refused.delayMs = 200;
    server.enqueue(refused);
    loaded();
    remove(0);
    screen->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return screen->items().size() == 4; })); // the refusal has come
    EXPECT_EQ(titles(), (QStringList{"Topic", "No id", "Last", "Quadratics"}));
    EXPECT_EQ(Snackbar::current(&window), nullptr);
    screen->show();
    Snackbar *notice = Snackbar::current(&window);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("Could not remove bookmark: Not yours"));
}

TEST_F(BookmarksFlow, AFailedReloadKeepsTheItemsAndAnOddListIsAFailure)
{
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": null})"));
    server.enqueue(FakeServer::json(200, kList));
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"a": 1}})"));
    loaded();
    EXPECT_TRUE(screen->items().isEmpty());
    EXPECT_EQ(screen->loadState()->phase(), LoadState::Phase::ready); // the empty state is shown inside
    QCoro::Task<void> reload = screen->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->items().size() == 4; }));
    QCoro::Task<void> again = screen->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->loadState()->phase() == LoadState::Phase::failed; }));
    EXPECT_EQ(screen->items().size(), 4);
}

} // namespace
