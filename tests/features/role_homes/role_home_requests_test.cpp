// The role homes' request builders, without a server.
#include "features/role_homes/providers/role_home_data.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

// None of these four requests carries a user id in its path, unlike the connection requests. As
// requestLine appends a body when there is one, the rows also check that none is sent.
TEST(RoleHomeRequests, Addresses)
{
    const struct {
        ApiRequest request;
        const char *line;
    } rows[] = {
        {role_home::studentsRequest(), "GET /educational/parent/students"},
        {role_home::classesRequest(), "GET /educational/teacher/classes"},
        {role_home::statisticsRequest(), "GET /educational/school/statistics"},
        {role_home::teachersRequest(), "GET /educational/school/teachers"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}
