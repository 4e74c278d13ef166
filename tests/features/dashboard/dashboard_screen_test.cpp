// The home screen over a scripted server: what it shows for the provider's states, the tile limits
// by width, and the analysis refresh.
#include "core/state/session_scope.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/section_card.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/dashboard/widgets/progress_analysis_card.h"
#include "support/home_screen_fixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

constexpr const char *kSummary = "/api/users/5/dashboard-summary";
// The forced refresh adds a query to this path, and the tests script its answer under the bare
// path all the same.
constexpr const char *kAnalysis = "/api/users/5/ai-progress-analysis";

// Builds a JSON list of count equal sessions. The comma goes before every element but the first,
// so a count of 0 gives a valid empty list.
QByteArray sessionsJson(int count)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + QByteArray(R"({"node_title": "Quiz", "total_questions": 10, "correct_answers": 8})");
    return out + "]";
}

TEST_F(Screens, DashboardShowsAtMostSixOrThreeTilesAndSixSessions)
{
    // Ten current topics and seven sessions are both more than a section shows, so the tile counts
    // below come from the limits. reviewTopics is null instead of an empty list, and its section
    // must still show as empty.
    answerGet(kSummary, 200,
              R"({"data": {"currentTopics": )" + topicsJson(10, 100) + R"(, "readyTopics": )" + topicsJson(2, 200)
                  + R"(, "reviewTopics": null, "testSessions": )" + sessionsJson(7) + "}}");
    // This answer has no "data" wrapper, unlike the analysis answers of the tests below; both
    // forms must be read.
    answerGet(kAnalysis, 200, R"({"analysis_text": "Keep going", "is_cached": false})");
    DashboardScreen screen;
    screen.resize(700, 800);
    screen.show();
    DashboardProvider *p = provider<DashboardProvider>();
    // Both parts are awaited because the analysis is asked for only once the summary has arrived.
    ASSERT_TRUE(waitUntil([&] { return p->summary() && p->progressAnalysis(); }));
    EXPECT_EQ(screen.shownBody(), DashboardScreen::Body::cards);
    EXPECT_EQ(screen.continueSection()->tileCount(), 6);
    EXPECT_EQ(screen.readySection()->tileCount(), 2);
    EXPECT_TRUE(screen.reviewSection()->showsEmpty());
    EXPECT_EQ(screen.testsSection()->tileCount(), 6);
    EXPECT_EQ(screen.analysisCard()->badgeText(), "Live");
    EXPECT_EQ(screen.analysisCard()->shownText(), "Keep going");

    // One pixel below the limit of 700: the topic section drops from six tiles to three, while the
    // sessions keep their six at either width. The events are processed so that the screen has
    // handled the resize before the tiles are counted.
    screen.resize(699, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.continueSection()->tileCount(), 3);
    EXPECT_EQ(screen.testsSection()->tileCount(), 6);
}

TEST_F(Screens, DashboardErrorShowsTheTextAndRetryLoadsAgain)
{
    // The status is 200, but the title is a number where a text is expected, so the failure comes
    // from reading the answer. The message must name the field at fault.
    answerGet(kSummary, 200, R"({"data": {"currentTopics": [{"node_id": 1, "title": 7}]}})");
    DashboardScreen screen;
    screen.resize(900, 800);
    screen.show();
    DashboardProvider *p = provider<DashboardProvider>();
    ASSERT_TRUE(waitUntil([&] { return p->error().has_value(); }));
    EXPECT_EQ(screen.shownBody(), DashboardScreen::Body::error);
    EXPECT_TRUE(screen.errorView()->message().contains(QStringLiteral("title")));
    // No analysis after a failed summary: it would have started with the summary's answer.
    EXPECT_FALSE(p->isLoadingAnalysis());
    EXPECT_EQ(server.requests().size(), 1);

    server.clear();
    answerGet(kSummary, 200, R"({"data": {}})");
    answerGet(kAnalysis, 200, R"({"data": {"analysis_text": ""}})");
    screen.errorView()->retryButton()->click();
    // Both conditions are needed: the error could already be gone while the second load is still
    // running.
    ASSERT_TRUE(waitUntil([&] { return !p->error() && !p->isLoading(); }));
    EXPECT_EQ(screen.shownBody(), DashboardScreen::Body::cards);
    EXPECT_TRUE(screen.continueSection()->showsEmpty());
}

TEST_F(Screens, AnalysisRefreshCannotBePressedTwiceWhileLoading)
{
    answerGet(kSummary, 200, R"({"data": {}})");
    answerGet(kAnalysis, 200, R"({"data": {"analysis_text": "Old", "is_cached": true}})");
    DashboardScreen screen;
    screen.resize(900, 800);
    screen.show();
    DashboardProvider *p = provider<DashboardProvider>();
    // Having a text is not enough here: the refresh button is usable only when no analysis is
    // loading.
    ASSERT_TRUE(waitUntil([&] { return p->progressAnalysis().has_value() && !p->isLoadingAnalysis(); }));
    EXPECT_EQ(screen.analysisCard()->badgeText(), "Cached");

    // Clearing the server's record makes the request count below cover the refresh alone.
    server.clear();
    answerGet(kAnalysis, 200, R"({"data": {"analysis_text": "New", "is_cached": false}})", 300);
    IconButton *refresh = screen.analysisCard()->refreshButton();
    refresh->click();
    EXPECT_FALSE(refresh->isEnabled());
    // The second press meets a button that is already disabled and must send nothing, which the
    // count of one request proves.
    refresh->click();
    EXPECT_EQ(screen.analysisCard()->shownText(), "Old"); // the old text stays while the new one loads
    ASSERT_TRUE(waitUntil([&] { return !p->isLoadingAnalysis(); }));
    EXPECT_TRUE(refresh->isEnabled());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].target, "/api/users/5/ai-progress-analysis?force_refresh=true");
    EXPECT_EQ(screen.analysisCard()->shownText(), "New");
}

} // namespace
