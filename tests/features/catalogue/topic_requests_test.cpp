// The catalogue's request builder, without a server.
#include "features/catalogue/providers/topics_provider.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

// Writes each built request as one line of method and path and compares it, which shows that the
// user id enters the path as plain digits, 1024 without a separator.
TEST(CatalogueRequests, Addresses)
{
    const struct {
        ApiRequest request;
        const char *line;
    } rows[] = {
        {topic_requests::byGrade(5), "GET /users/5/topics-by-grade"},
        {topic_requests::byGrade(1024), "GET /users/1024/topics-by-grade"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}
