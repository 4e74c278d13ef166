// The profile's request builders, without a server.
#include "features/profile/providers/profile_provider.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

// Compares the profile's language and update requests, flattened by requestLine, with the expected
// method, path and JSON body.
TEST(ProfileRequests, AddressesAndBodies)
{
    // In the last row the quotes in the name come out escaped, the Cyrillic letters stay as they
    // are, and the grade remains a number.
    const struct {
        ApiRequest request;
        const char *line;
    } rows[] = {
        {profile_requests::languages(), "GET /languages"},
        {profile_requests::update(QStringLiteral("Aigerim"), QStringLiteral("Sadykova"), 8, QStringLiteral("ky")),
         R"(PUT /auth/update-profile {"first_name":"Aigerim","last_name":"Sadykova","grade_level":8,"language_code":"ky"})"},
        // Texts go as typed, empty ones included.
        {profile_requests::update(QString(), QStringLiteral("Ана \"Q\""), 13, QStringLiteral("ru")),
         R"(PUT /auth/update-profile {"first_name":"","last_name":"Ана \"Q\"","grade_level":13,"language_code":"ru"})"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}
