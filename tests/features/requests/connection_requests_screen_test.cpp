// The connection-request screen against a scripted server.
#include "core/widgets/state_view.h"
#include "features/requests/providers/connection_requests.h"
#include "features/requests/screens/connection_requests_screen.h"
#include "support/account_helpers.h"
#include "support/signed_in_session.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionRequestsScreen, WaitingHistoryAndAnswers)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    s.answer(R"({"requests":[{"request_id":5,"status":"pending","direction":"incoming"},
                             {"request_id":"6","status":"pending","direction":"incoming"},
                             {"request_id":7,"status":"approved","direction":"incoming"}]})");
    ConnectionRequestsScreen screen;
    ASSERT_TRUE(waitUntil([&] { return screen.loadState().phase() == LoadState::Phase::ready; }));
    EXPECT_EQ(requests::split(screen.requestList()).waiting.size(), 2);
    EXPECT_EQ(s.server->requests()[0].target, "/api/users/1/connection-requests");

    // An id that is not an integer: a failure notice, nothing sent, no reload.
    s.server->clear();
    await(screen.respond(screen.requestList()[1], QStringLiteral("approve")));
    EXPECT_TRUE(s.server->requests().isEmpty());
    EXPECT_TRUE(noticeText(&screen).startsWith(QStringLiteral("Failed: ")));

    // Answered: the notice, then the list again.
    s.answer(R"({"success":true})");
    await(screen.respond(screen.requestList()[0], QStringLiteral("reject")));
    EXPECT_EQ(noticeText(&screen), QStringLiteral("Request updated"));
    ASSERT_TRUE(waitUntil([&] { return s.server->requests().size() == 2; }));
    EXPECT_EQ(s.server->requests()[0].target, "/api/users/1/connection-requests/5/respond");
    EXPECT_EQ(s.server->requests()[0].body, R"({"action":"reject"})");
    EXPECT_EQ(s.server->requests()[1].method, "GET");

    // A failed load shows the error with Retry.
    s.server->clear();
    s.answer(R"({"success":false,"message":"Down"})", 500);
    await(screen.load());
    EXPECT_EQ(screen.stateView()->shown(), StateView::Shown::error);

    // A malformed answer fails the load with the reader's words (and never takes the program down).
    s.server->clear();
    s.answer(R"({"requests": 5})");
    await(screen.load());
    EXPECT_EQ(screen.stateView()->shown(), StateView::Shown::error);
    EXPECT_TRUE(screen.loadState().error().contains(QStringLiteral("requests: expected a list")))
        << screen.loadState().error().toStdString();
}

} // namespace
