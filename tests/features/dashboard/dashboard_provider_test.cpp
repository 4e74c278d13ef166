// The home's state object against a scripted server: what it asks for, what it keeps on success
// and on failure, and that nothing happens while nobody is signed in.
#include "features/dashboard/providers/dashboard_provider.h"
#include "support/async.h"
#include "support/signed_provider_fixture.h"
#include "support/wait_until.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using DashboardProviderTest = Signed;

constexpr const char *kSummary = "/api/users/5/dashboard-summary";
constexpr const char *kAnalysis = "/api/users/5/ai-progress-analysis";

TEST_F(DashboardProviderTest, NobodySignedInChangesNothing)
{
    DashboardProvider p(*auth);
    QSignalSpy changed(&p, &Notifier::changed);
    await(p.loadDashboard());
    await(p.loadProgressAnalysis(true));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(p.isLoading() || p.isLoadingAnalysis() || p.error() || p.summary());
}

TEST_F(DashboardProviderTest, SummaryThenThePlainAnalysis)
{
    signIn();
    DashboardProvider p(*auth);
    answerGet(kSummary, 200, R"({"success": true, "data": {"currentTopics": [{"node_id": 11}], "testSessions": []}})");
    answerGet(kAnalysis, 200, R"({"success": true, "data": {"analysis_text": "Steady", "is_cached": true}})");
    QSignalSpy changed(&p, &Notifier::changed);
    await(p.loadDashboard());
    ASSERT_TRUE(p.summary());
    EXPECT_EQ(p.currentTopics().value(0).nodeId, 11);
    EXPECT_FALSE(p.error());
    EXPECT_TRUE(p.isLoadingAnalysis()); // started as the summary arrived, not awaited
    ASSERT_TRUE(waitUntil([&] { return !p.isLoadingAnalysis(); }));
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/users/5/dashboard-summary", "/api/users/5/ai-progress-analysis"}));
    ASSERT_TRUE(p.progressAnalysis());
    EXPECT_EQ(p.progressAnalysis()->analysisText, "Steady");
    EXPECT_FALSE(p.isLoadingAnalysis());
    EXPECT_GE(changed.count(), 4); // loading, loaded, analysis loading, analysis loaded
}

TEST_F(DashboardProviderTest, FailuresKeepTheOldSummaryAndAskForNoAnalysis)
{
    signIn();
    DashboardProvider p(*auth);
    answerGet(kSummary, 200, R"({"currentTopics": [{"node_id": 1}]})");
    answerGet(kAnalysis, 200, R"({"analysis_text": "First"})");
    await(p.loadDashboard());
    ASSERT_TRUE(p.isLoadingAnalysis()); // a summary that arrives starts the analysis at once
    ASSERT_TRUE(waitUntil([&] { return !p.isLoadingAnalysis(); }));
    server.clear();

    struct Row {
        int status;
        const char *body;
        const char *error;
    };
    for (const Row &r :
         {Row{500, R"({"success": false, "message": "Database down"})", "Database down"},
          Row{200, R"({"currentTopics": [{"node_id": "x"}]})", "currentTopics[0]"},
          Row{200, R"([1, 2])", "dashboard summary"},
          // A success status with "success": false is the server refusing, with its reason.
          Row{200, R"({"success": false, "message": "Home is being rebuilt"})", "Home is being rebuilt"}}) {
        answerGet(kSummary, r.status, r.body);
        await(p.loadDashboard());
        // No analysis after a failure: one would have started with the summary's answer, as above.
        EXPECT_FALSE(p.isLoadingAnalysis()) << r.body;
        EXPECT_EQ(server.requests().size(), 1) << r.body;
        ASSERT_TRUE(p.error());
        EXPECT_TRUE(p.error()->contains(QString::fromLatin1(r.error))) << p.error()->toStdString();
        EXPECT_FALSE(p.isLoading());
        EXPECT_EQ(p.currentTopics().value(0).nodeId, 1);
        EXPECT_EQ(p.progressAnalysis()->analysisText, "First");
        server.clear();
    }
}

TEST_F(DashboardProviderTest, ForcedAnalysisAsksOnceAndAFailureKeepsThePrevious)
{
    signIn();
    DashboardProvider p(*auth);
    answer(200, R"({"data": {"analysis": "Old", "cached": true}})");
    await(p.loadProgressAnalysis(true));
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/users/5/ai-progress-analysis?force_refresh=true"}));
    server.clear();
    answer(503, R"({"message": "busy"})");
    await(p.loadProgressAnalysis());
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/users/5/ai-progress-analysis"}));
    EXPECT_EQ(p.progressAnalysis()->analysisText, "Old");
    EXPECT_FALSE(p.isLoadingAnalysis());
    EXPECT_FALSE(p.error());
}

} // namespace
