// sendRequest: each method of a request value reaches the one HTTP client as the request says, and
// the answer comes back decoded.
#include "core/config/app_config.h"
#include "core/services/api_request.h"
#include "support/async.h"
#include "support/fake_server.h"

#include <gtest/gtest.h>

namespace {

// Sends one request value per method to a scripted server and compares what arrived: method, path
// with query, and exact body text. The JSON bodies are compared as written, so key order and the
// unquoted number 8 count too.
TEST(SendRequest, EveryMethodWithItsQueryAndBody)
{
    FakeServer server;
    ASSERT_TRUE(server.listen());
    AppConfig::setServerOriginForTesting(server.origin());
    // apiService() is used by sendRequest and outlives this test, so credentials left by earlier
    // use are cleared before anything is sent.
    apiService().setToken(std::nullopt);
    apiService().setCookie(std::nullopt);
    vjson::Object form;
    form["first_name"] = "Aigerim";
    form["grade_level"] = 8;
    const struct {
        const char *name;
        ApiRequest request;
        QByteArray method;
        QByteArray target;
        QByteArray body;
    } rows[] = {
        {"get", ApiRequest::get(AppConfig::coursesUrl(), {{QStringLiteral("language"), QStringLiteral("ky")}}), "GET",
         "/api/courses?language=ky", ""},
        {"post", ApiRequest::post(AppConfig::bookmarksUrl(), vjson::Value(form)), "POST", "/api/bookmarks",
         R"({"first_name":"Aigerim","grade_level":8})"},
        {"put", ApiRequest::put(AppConfig::updateProfileUrl(), form), "PUT", "/api/auth/update-profile",
         R"({"first_name":"Aigerim","grade_level":8})"},
        {"delete", ApiRequest::del(AppConfig::bookmarkUrl(4)), "DELETE", "/api/bookmarks/4", ""},
    };
    for (const auto &r : rows) {
        server.clear();
        // The answer names the row's own method, for example {"success": true, "method": "PUT"},
        // so the decoded value can be tied to this request and not to an earlier one.
        server.enqueue(FakeServer::json(200, R"({"success": true, "method": ")" + r.method + "\"}"));
        const vjson::Value answer = await(sendRequest(r.request));
        // Fatal, because the next line takes the first recorded request.
        ASSERT_EQ(server.requests().size(), 1) << r.name;
        const RecordedRequest &sent = server.requests()[0];
        EXPECT_EQ(sent.method, r.method) << r.name;
        EXPECT_EQ(sent.target, r.target) << r.name;
        EXPECT_EQ(sent.body, r.body) << r.name;
        EXPECT_EQ(vjson::textForm(answer.at("method")), QString::fromLatin1(r.method)) << r.name;
    }
}

} // namespace
