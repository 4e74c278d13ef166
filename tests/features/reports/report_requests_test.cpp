// The reports' request builders, without a server.
#include "features/reports/providers/report_data.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

// Compares the report list, definition and run requests with their expected lines; the portal goes
// in the query for reading and in the body for a run.
TEST(ReportRequests, AddressesQueriesAndBodies)
{
    // The body must keep the order of insertion, and limit must stay a number. Empty parameters
    // are sent as {}, not left out.
    vjson::Object params;
    params["from"] = "2024-01-01";
    params["limit"] = 10;
    const struct {
        ApiRequest request;
        const char *line;
    } rows[] = {
        {reports::listRequest(QStringLiteral("teacher")), "GET /portal-reports/list?portal=teacher"},
        {reports::definitionRequest(4, QStringLiteral("parent")), "GET /portal-reports/4?portal=parent"},
        {reports::runRequest(4, QStringLiteral("school"), params),
         R"(POST /portal-reports/4/run {"portal":"school","params":{"from":"2024-01-01","limit":10}})"},
        {reports::runRequest(5, QStringLiteral("student"), {}),
         R"(POST /portal-reports/5/run {"portal":"student","params":{}})"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}
