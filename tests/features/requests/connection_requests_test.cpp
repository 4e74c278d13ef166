// What the connection requests read from the server's answer.
#include "features/requests/providers/connection_requests.h"
#include "support/account_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionRequests, SplitWaitingFromHistoryInServerOrder)
{
    const auto all = requests::parseRequests(json(R"({"requests":[
        {"request_id":1,"request_type":"parent_to_student","status":"pending","direction":"incoming",
         "requester_first_name":"Nurlan","requester_last_name":"Sadykov","requester_email":"n@example.com"},
        {"request_id":2,"status":"pending","direction":"outgoing","requester_first_name":"Out"},
        {"request_id":"3","status":"approved","direction":"incoming"},
        {"request_id":4,"request_type":"class","status":"pending","direction":"incoming","requester_last_name":" "},
        7
    ]})"));
    ASSERT_EQ(all.size(), 5);
    const requests::Split s = requests::split(all);
    ASSERT_EQ(s.waiting.size(), 2);
    EXPECT_EQ(s.waiting[0].requesterName, QStringLiteral("Nurlan Sadykov"));
    EXPECT_TRUE(s.waiting[0].fromParent);
    EXPECT_EQ(s.waiting[1].requesterName, QStringLiteral("Unknown"));
    EXPECT_FALSE(s.waiting[1].fromParent); // any other type is a teacher's
    ASSERT_EQ(s.history.size(), 3);
    EXPECT_EQ(s.history[0].status, QStringLiteral("pending")); // pending but not incoming
    EXPECT_EQ(s.history[2].requesterName, QStringLiteral("Unknown")); // not even an object
    // An id that is not a JSON integer cannot be answered, and says so.
    EXPECT_THROW(requests::requireId(s.history[1]), vjson::JsonError);
    EXPECT_EQ(requests::requireId(s.waiting[0]), 1);
    EXPECT_TRUE(requests::parseRequests(json(R"({"success":true})")).isEmpty());
    EXPECT_THROW(requests::parseRequests(json(R"({"requests":{}})")), vjson::JsonError);
}

} // namespace
