// The school's home over a scripted server. It asks for its figures and its teachers at once, so
// the answers go on routes: each request gets its own whichever arrives or is answered first.
#include "core/widgets/state_view.h"
#include "features/role_homes/screens/school_dashboard_screen.h"
#include "support/signed_in_session.h"

#include <gtest/gtest.h>

namespace {

constexpr const char *kStatistics = "/api/educational/school/statistics";
constexpr const char *kTeachers = "/api/educational/school/teachers";
const QByteArray kSchoolJson = R"({"user_id":40,"username":"school","role":"school"})";

// The delay lets a test decide which of two answers arrives last.
ScriptedResponse answer(int status, const QByteArray &body, int delayMs)
{
    ScriptedResponse r = FakeServer::json(status, body);
    r.delayMs = delayMs;
    return r;
}

TEST(SchoolHome, FiguresAndTeachersWhicheverAnswerComesFirst)
{
    // One answer is held back 80 ms while the other goes out at once, then the roles are swapped,
    // so each arrives last in one round.
    for (const bool statisticsLast : {true, false}) {
        SignedInSession s;
        ASSERT_TRUE(s.signIn(kSchoolJson, "school"));
        // Both routes must be in place before the home is built, because building it starts the
        // load.
        s.server->on(
            "GET", kStatistics,
            answer(
                200,
                R"({"statistics":{"total_teachers":4,"total_classes":12,"total_students":800,"average_score":85.5}})",
                statisticsLast ? 80 : 0));
        s.server->on(
            "GET", kTeachers,
            answer(200, R"({"teachers":[{"first_name":"Ada"},{"first_name":"Alan"}]})", statisticsLast ? 0 : 80));
        SchoolDashboardScreen home;
        // Ready has to mean that both answers are in. If the first one were enough, the figures or
        // the teachers would be missing in one of the rounds.
        ASSERT_TRUE(waitUntil([&] { return home.loadState().phase() == LoadState::Phase::ready; })) << statisticsLast;
        // The teachers figure is 4 from the statistics, although the list holds only two teachers.
        EXPECT_EQ(home.figureValues(), (QStringList{"4", "12", "800", "85.5%"})) << statisticsLast;
        EXPECT_EQ(home.teachers().size(), 2) << statisticsLast;
        // One request for each route; the sign-in leaves nothing in this record.
        EXPECT_EQ(s.server->requests().size(), 2) << statisticsLast;
    }
}

TEST(SchoolHome, EitherRequestFailingFailsTheHomeAndRetryAsksForBoth)
{
    for (const char *failing : {kStatistics, kTeachers}) {
        SignedInSession s;
        ASSERT_TRUE(s.signIn(kSchoolJson, "school"));
        // This compares pointers, not text. It works because failing is copied from these same two
        // constants; a path from elsewhere with equal text could compare as different.
        const QByteArray other = failing == kStatistics ? kTeachers : kStatistics;
        s.server->on("GET", failing, answer(500, R"({"message":"Reports are being rebuilt"})", 0));
        // One body carries both keys, so it suits whichever route is the healthy one: each reader
        // takes its own key.
        s.server->on("GET", other, answer(200, R"({"teachers":[], "statistics":{"total_classes":3}})", 0));
        SchoolDashboardScreen home;
        ASSERT_TRUE(waitUntil([&] { return home.loadState().phase() == LoadState::Phase::failed; })) << failing;
        EXPECT_EQ(home.loadState().error(), QStringLiteral("Reports are being rebuilt")) << failing;
        EXPECT_EQ(home.stateView()->shown(), StateView::Shown::error) << failing;

        // Clearing the record here makes the counts at the end cover the retry alone.
        s.server->clear();
        s.server->on("GET", kStatistics, answer(200, R"({"statistics":{"total_classes":3}})", 0));
        s.server->on("GET", kTeachers, answer(200, R"({"teachers":[]})", 0));
        Q_EMIT home.stateView()->reloadRequested();
        ASSERT_TRUE(waitUntil([&] { return home.loadState().phase() == LoadState::Phase::ready; })) << failing;
        // With no total_teachers the empty teachers list gives 0, the classes come from the
        // statistics, and the two missing figures are dashes.
        EXPECT_EQ(home.figureValues(), (QStringList{"0", "3", "\u2014", "\u2014"})) << failing;
        // Retry repeats the request that had succeeded as well as the one that failed.
        EXPECT_EQ(s.server->requestsTo("GET", kStatistics).size(), 1) << failing;
        EXPECT_EQ(s.server->requestsTo("GET", kTeachers).size(), 1) << failing;
    }
}

} // namespace
