// The connection requests' request builders, without a server.
#include "features/requests/providers/connection_requests.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

// Each row pairs a built request with the single line requestLine makes of it: method, path, then
// the JSON body if there is one. For respondRequest(7, 31, "accept") both ids must land in the
// path and the word in the body.
TEST(ConnectionRequestBuilders, AddressesAndBodies)
{
    const struct {
        ApiRequest request;
        const char *line;
    } rows[] = {
        {requests::listRequest(7), "GET /users/7/connection-requests"},
        {requests::respondRequest(7, 31, QStringLiteral("accept")),
         R"(POST /users/7/connection-requests/31/respond {"action":"accept"})"},
        {requests::respondRequest(7, 32, QStringLiteral("reject")),
         R"(POST /users/7/connection-requests/32/respond {"action":"reject"})"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}
