// The lesson view gets ready in the background when the user shows that a lesson is next (the
// pointer resting on a lesson link, keyboard focus reaching one, a course open, a catalogue search
// with results), and on nothing else. The signs of intent are checked against the whole program
// with the warm-up's start replaced by a recorder, so no test pays for (or depends on) the web
// engine; the tests after them load the real module, each on its own.
#include "core/config/app_config.h"
#include "core/json/json.h"
#include "core/state/session_scope.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/section_card.h"
#include "core/widgets/text_field.h"
#include "core/widgets/web_module.h"
#include "features/bookmarks/screens/bookmarks_screen.h"
#include "features/catalogue/providers/topics_provider.h"
#include "features/catalogue/screens/topic_browser_screen.h"
#include "features/catalogue/widgets/catalogue_grid.h"
#include "features/courses/screens/course_detail_screen.h"
#include "features/courses/widgets/node_row.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/dashboard/widgets/topic_card.h"
#include "features/lesson/export/lesson_warmup.h"
#include "features/planner/widgets/plan_item_card.h"
#include "support/dev_server_suite.h"
#include "support/home_app.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using lesson_warmup::Reason;

namespace {

// Whether a process runs (an ended one that its parent has not yet reaped counts as gone).
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z' && text.at(close + 2) != 'X';
}

// Long enough for any sign of intent to have started the warm-up, pointer or keyboard.
constexpr int kSettleMs = 3 * (lesson_warmup::kRestMs + lesson_warmup::kQuietMs);

class LessonWarmup : public DevServerSuite {
protected:
    void SetUp() override
    {
        DevServerSuite::SetUp();
        lesson_warmup::setEnabled(true);
    }
    void TearDown() override { lesson_warmup::setStarterForTesting({}); }

    // From now on the warm-up's start is only noted, in `started`.
    void record()
    {
        lesson_warmup::setStarterForTesting([this](Reason reason) { started.push_back(reason); });
    }

    // A signed-in student on the dashboard, its topics loaded, the window active (focus events
    // reach only the active window).
    static std::unique_ptr<HomeApp> signedIn()
    {
        auto h = std::make_unique<HomeApp>(server->origin(), QStringLiteral("en"), QStringLiteral("light"),
                                           QSize(1280, 820));
        if (!h->signIn(QStringLiteral("student"), QStringLiteral("student123")))
            return nullptr;
        waitUntil([] {
            auto *d = provider<DashboardProvider>();
            return d && d->summary() && !d->isLoading();
        });
        h->app->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(h->app->window()))
            return nullptr;
        return h;
    }

    std::vector<Reason> started;
};

QWidget *firstTopicCard(HomeApp &h)
{
    auto *home = h.find<DashboardScreen>();
    return home && home->continueSection()->tileCount() > 0 ? home->continueSection()->tiles().value(0) : nullptr;
}

bool at(HomeApp &h, QStringView location) { return h.app->router()->location() == location; }

// What the table rows below do to the program; each returns false when it could not set up.
using Step = std::function<bool(HomeApp &)>;

Step go(QString location, std::function<bool(HomeApp &)> ready)
{
    return [location, ready](HomeApp &h) {
        h.app->router()->go(location);
        return waitUntil([&] { return at(h, location) && ready(h); });
    };
}

bool dashboardReady(HomeApp &h) { return firstTopicCard(h) != nullptr; }
bool courseReady(HomeApp &h)
{
    auto *c = h.find<CourseDetailScreen>();
    return c && c->isVisible() && c->shownBody() == CourseDetailScreen::Body::page && !c->rows().isEmpty();
}
bool catalogueReady(HomeApp &h)
{
    auto *t = provider<TopicsProvider>();
    auto *b = h.find<TopicBrowserScreen>();
    return t && !t->isLoading() && b && b->isVisible() && b->grid()->tileCount() > 0;
}
// The first bookmark's card, once listed (the seeded one names a topic).
QWidget *firstBookmark(HomeApp &h)
{
    auto *b = h.find<BookmarksScreen>();
    if (!b || !b->isVisible() || b->items().isEmpty() || !b->items().at(0).nodeId)
        return nullptr;
    return b->findChild<QWidget *>(QStringLiteral("bookmark%1").arg(b->items().at(0).key));
}
bool bookmarksReady(HomeApp &h) { return firstBookmark(h) != nullptr; }
bool anyPage(HomeApp &) { return true; }

// The pointer comes to rest on `w` at `pos` (its centre by default).
bool restOn(QWidget *w, QPoint pos = {})
{
    if (!w)
        return false;
    QTest::mouseMove(w, pos.isNull() ? w->rect().center() : pos);
    return true;
}

bool typeSearch(HomeApp &h, const QString &text)
{
    auto *b = h.find<TopicBrowserScreen>();
    if (!b)
        return false;
    QTest::keyClicks(b->searchField()->lineEdit(), text);
    return true;
}

} // namespace

TEST_F(LessonWarmup, NothingButASignOfIntentStartsIt)
{
    record();
    const bool loadedBefore = web::isModuleLoaded();
    std::unique_ptr<HomeApp> h = signedIn();
    ASSERT_TRUE(h);
    // Pages shown and things done that say nothing of a lesson: every one of them leaves the
    // warm-up alone, however long the user stays.
    const struct {
        const char *what;
        Step step;
    } rows[] = {
        {"the dashboard shown", go(QStringLiteral("/dashboard"), dashboardReady)},
        {"a pointer crossing a topic card, slowly",
         [](HomeApp &h) {
             QWidget *card = firstTopicCard(h);
             if (!card)
                 return false;
             // Across the whole card, 12 px a frame: longer on it than a rest, never at rest.
             for (int x = 1; x < card->width(); x += 12) {
                 QTest::mouseMove(card, QPoint(x, card->height() / 2));
                 QTest::qWait(16);
             }
             QTest::mouseMove(h.app->window(), QPoint(5, 5)); // and on, off the card
             return true;
         }},
        {"messages", go(QStringLiteral("/messages"), anyPage)},
        {"exams", go(QStringLiteral("/more/exams"), anyPage)},
        {"reports", go(QStringLiteral("/more/reports"), anyPage)},
        {"settings", go(QStringLiteral("/more/settings"), anyPage)},
        {"the planner shown", go(QStringLiteral("/planner"), anyPage)},
        {"the catalogue shown", go(QStringLiteral("/browse-topics"), catalogueReady)},
        {"a catalogue search that finds nothing", [](HomeApp &h) { return typeSearch(h, QStringLiteral("zzqx")); }},
        {"bookmarks shown", go(QStringLiteral("/more/bookmarks"), bookmarksReady)},
    };
    for (const auto &row : rows) {
        ASSERT_TRUE(row.step(*h)) << row.what;
        pump(kSettleMs);
        EXPECT_TRUE(started.empty()) << row.what << ": started by " << lesson_warmup::reasonName(started.front());
        started.clear();
    }
    if (!loadedBefore) {
        EXPECT_FALSE(web::isModuleLoaded());
    }
}

TEST_F(LessonWarmup, EachSignOfIntentStartsIt)
{
    record();
    std::unique_ptr<HomeApp> h = signedIn();
    ASSERT_TRUE(h);
    auto clearing = [this](Step step) {
        return [this, step](HomeApp &h) {
            const bool ok = step(h);
            pump(kSettleMs); // whatever arriving there started is not the row's sign
            started.clear();
            return ok;
        };
    };
    // Each row: where the user is (what that starts is not counted), then the sign of intent.
    const struct {
        const char *what;
        Step setUp;
        Step sign;
        Reason expected;
    } rows[] = {
        {"the pointer resting on a dashboard topic card", clearing(go(QStringLiteral("/dashboard"), dashboardReady)),
         [](HomeApp &h) { return restOn(firstTopicCard(h)); }, Reason::PointerRest},
        {"keyboard focus on a dashboard topic card", clearing(go(QStringLiteral("/dashboard"), dashboardReady)),
         [](HomeApp &h) {
             QWidget *card = firstTopicCard(h);
             if (card)
                 card->setFocus(Qt::TabFocusReason);
             return card && card->hasFocus();
         },
         Reason::KeyboardFocus},
        {"a course open with its lessons", go(QStringLiteral("/dashboard"), dashboardReady),
         go(QStringLiteral("/course/3"), courseReady), Reason::CourseOpen},
        {"the pointer resting on a course's lesson", clearing(go(QStringLiteral("/course/2"), courseReady)),
         [](HomeApp &h) { return restOn(h.find<CourseDetailScreen>()->rows().value(1)); }, Reason::PointerRest},
        {"a catalogue search with results", clearing(go(QStringLiteral("/browse-topics"), catalogueReady)),
         [](HomeApp &h) { return typeSearch(h, QStringLiteral("pythag")); }, Reason::SearchResults},
        {"the pointer resting on a catalogue tile", clearing(go(QStringLiteral("/browse-topics"), catalogueReady)),
         [](HomeApp &h) {
             CatalogueGrid *grid = h.find<TopicBrowserScreen>()->grid();
             return restOn(grid->viewport(), grid->tileRect(0).center());
         },
         Reason::PointerRest},
        {"keyboard focus on the catalogue's tiles", clearing(go(QStringLiteral("/browse-topics"), catalogueReady)),
         [](HomeApp &h) {
             auto *b = h.find<TopicBrowserScreen>();
             b->searchField()->lineEdit()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(b->searchField()->lineEdit(), Qt::Key_Down); // on to the results
             return b->grid()->hasFocus();
         },
         Reason::KeyboardFocus},
        {"keyboard focus on a bookmark", clearing(go(QStringLiteral("/more/bookmarks"), bookmarksReady)),
         [](HomeApp &h) {
             QWidget *card = firstBookmark(h);
             card->setFocus(Qt::TabFocusReason);
             return card->hasFocus();
         },
         Reason::KeyboardFocus},
    };
    for (const auto &row : rows) {
        ASSERT_TRUE(row.setUp(*h)) << row.what;
        started.clear();
        ASSERT_TRUE(row.sign(*h)) << row.what;
        // A pointer that happens to lie where a lesson link appears may rest on it first.
        EXPECT_TRUE(waitUntil([&] { return std::find(started.begin(), started.end(), row.expected) != started.end(); },
                              kSettleMs))
            << row.what << ": not started by " << lesson_warmup::reasonName(row.expected);
        started.clear();
    }
}

TEST_F(LessonWarmup, APlannerTopicChipStartsItOnlyWhenItOpensALesson)
{
    record();
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    auto *card = new PlanItemCard(plan_data::PlanItem::fromJson(
        vjson::parse(
            R"({"item_type": "learn", "nodes": [{"node_id": 3, "title": "Roots", "learned": 1}, {"title": "x"}]})")
            .as_object()));
    column->addWidget(card);
    page.resize(600, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_EQ(card->nodeChips().size(), 2);

    // The second chip has no topic to open: resting on it says nothing.
    QTest::mouseMove(card->nodeChips()[1]);
    pump(kSettleMs);
    EXPECT_TRUE(started.empty());

    QTest::mouseMove(card->nodeChips()[0]);
    ASSERT_TRUE(waitUntil([&] { return !started.empty(); }, kSettleMs));
    EXPECT_EQ(started.front(), Reason::PointerRest);
}

TEST_F(LessonWarmup, TypingHoldsTheStartUntilTheKeyboardIsQuiet)
{
    record();
    QWidget page;
    auto *field = new QLineEdit(&page);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // A search finds results with every key: nothing starts while the keys keep coming.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(field, Qt::Key_A);
        lesson_warmup::intentNow(Reason::SearchResults, &page);
        QTest::qWait(lesson_warmup::kQuietMs / 3);
    }
    EXPECT_TRUE(started.empty());
    // The user stops typing: it starts.
    ASSERT_TRUE(waitUntil([&] { return !started.empty(); }, kSettleMs));
    EXPECT_EQ(started, std::vector<Reason>{Reason::SearchResults});

    // The page that saw the sign is left before the keyboard goes quiet: nothing.
    started.clear();
    lesson_warmup::intentNow(Reason::CourseOpen, &page);
    page.hide();
    pump(kSettleMs);
    EXPECT_TRUE(started.empty());
}

TEST_F(LessonWarmup, ARestingPointerLoadsTheModuleAndLeavesALessonPageWaiting)
{
    QWidget link;
    link.resize(300, 120);
    lesson_warmup::watchIntent(&link);
    link.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&link));
    QTest::mouseMove(&link);

    ASSERT_TRUE(waitUntil([] { return lesson_warmup::hasLoadedShell(); }, 30000));
    EXPECT_TRUE(web::isModuleLoaded());
    ASSERT_NE(web::module(), nullptr);
    EXPECT_TRUE(waitUntil([] { return web::module()->hasWaitingPage(); }));
}

TEST_F(LessonWarmup, AWaitingPageLetsItsRenderProcessGoAfterTheKeepTime)
{
    web::Module *module = web::module();
    ASSERT_NE(module, nullptr);
    constexpr int kKeepMs = 1500;
    module->setWaitingPageKeepMsForTesting(kKeepMs);

    bool loaded = false;
    auto *lesson = new ContentWebView(QStringLiteral("<p>A lesson</p>"), AppConfig::topicPageBaseUrl(), {},
                                      [&loaded] { loaded = true; });
    lesson->resize(400, 300);
    lesson->show();
    ASSERT_NE(lesson->view(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return loaded && lesson->view()->renderProcessId() > 0; }, 30000));
    const qint64 pid = lesson->view()->renderProcessId();

    // The last lesson view closes: its page waits, its render process still runs for the next one.
    delete lesson;
    pump(kKeepMs / 3);
    EXPECT_TRUE(module->hasWaitingPage());
    EXPECT_TRUE(processRuns(pid)) << "the render process went before the waiting time was over";

    // Nobody comes back: the page goes, and the process with it.
    EXPECT_TRUE(waitUntil([&] { return !processRuns(pid); }, kKeepMs + 20000))
        << "render process " << pid << " still runs with no page left";
    EXPECT_FALSE(module->hasWaitingPage());

    // The next sign of intent has a page wait again, in a render process of its own.
    module->setWaitingPageKeepMsForTesting(web::kWaitingPageKeepMs);
    bool ready = false;
    lesson_warmup::prepareNow([&ready] { ready = true; });
    ASSERT_TRUE(waitUntil([&] { return ready; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return module->hasWaitingPage(); }));
    loaded = false;
    ContentWebView later(QStringLiteral("<p>Later</p>"), AppConfig::topicPageBaseUrl(), {},
                         [&loaded] { loaded = true; });
    later.resize(400, 300);
    later.show();
    EXPECT_TRUE(waitUntil([&] { return loaded; }, 30000));
    EXPECT_NE(later.view()->renderProcessId(), pid);
}
