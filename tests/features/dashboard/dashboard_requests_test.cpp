// The home's request builders, without a server.
#include "features/dashboard/providers/dashboard_provider.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

// Checks the request builders against plain request lines: the user id goes into the path, and
// force_refresh is written only when a refresh is forced, so an ordinary request carries no query.
TEST(DashboardRequests, Addresses)
{
    const struct {
        ApiRequest request;
        const char *line;
    } rows[] = {
        {dashboard_requests::summary(5), "GET /users/5/dashboard-summary"},
        {dashboard_requests::progressAnalysis(5, false), "GET /users/5/ai-progress-analysis"},
        {dashboard_requests::progressAnalysis(12, true), "GET /users/12/ai-progress-analysis?force_refresh=true"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}
