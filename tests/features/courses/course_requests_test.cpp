// The courses' request builders, without a server.
#include "features/courses/providers/courses_provider.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

// Writes each built request as one line and compares it: the course id belongs in the path and the
// language code in the query, for the list, a single course and its nodes alike.
TEST(CourseRequests, AddressesInTheUsersLanguage)
{
    const struct {
        ApiRequest request;
        const char *line;
    } rows[] = {
        {course_requests::list(QStringLiteral("ky")), "GET /courses?language=ky"},
        {course_requests::course(3, QStringLiteral("ru")), "GET /courses/3?language=ru"},
        {course_requests::nodes(3, QStringLiteral("en")), "GET /courses/3/nodes?language=en"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}
