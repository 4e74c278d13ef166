// Ids from the server inside request addresses: each stays in its own path segment (or query value)
// whatever it holds, both in the built address and on the wire.
#include "core/config/app_config.h"
#include "core/models/practice_question.h"
#include "features/exams/providers/exams_provider.h"
#include "support/async.h"
#include "support/fake_server.h"
#include "support/request_line.h"

#include <gtest/gtest.h>

namespace {

struct IdRow {
    QString id;
    std::string segment; // as it must appear in the address
};

// "/" would open another segment, "?" and "#" would end the path, "%" would be read as an escape,
// and a segment of only dots would climb to the parent ("%2E" is decoded back to "." by QUrl, so
// its "%" is encoded too).
const std::vector<IdRow> &idRows()
{
    static const std::vector<IdRow> rows = {
        {QStringLiteral("u-1"), "u-1"},
        {QStringLiteral("a.b_c~d"), "a.b_c~d"},
        {QStringLiteral("..."), "..."},
        {QStringLiteral("a/b"), "a%2Fb"},
        {QStringLiteral("../../app/me"), "..%2F..%2Fapp%2Fme"},
        {QStringLiteral(".."), "%252E%252E"},
        {QStringLiteral("."), "%252E"},
        {QStringLiteral("x?y=1"), "x%3Fy%3D1"},
        {QStringLiteral("x#frag"), "x%23frag"},
        {QStringLiteral("a b\tc"), "a%20b%09c"},
        {QStringLiteral("%2F"), "%252F"},
        {QStringLiteral(u"\u0436\U0001F600"), "%D0%B6%F0%9F%98%80"},
        {QStringLiteral("a\\b"), "a%5Cb"},
    };
    return rows;
}

} // namespace

TEST(RequestPaths, ServerIdsStayInsideTheirSegment)
{
    for (const IdRow &row : idRows()) {
        SCOPED_TRACE(row.id.toStdString());
        const std::string s = row.segment;
        EXPECT_EQ(requestLine(exam_requests::attempt(row.id)), "GET /exams/attempt/" + s);
        EXPECT_EQ(requestLine(exam_requests::results(row.id)), "GET /exams/attempt/" + s + "/results");
        EXPECT_EQ(requestLine(exam_requests::submit(row.id, {}, 5)),
                  "POST /exams/attempt/" + s + "/submit {\"answers\":[],\"time_spent_seconds\":5}");
        EXPECT_EQ(practice::answerAddress(vjson::Value(vjson::fromQString(row.id))),
                  AppConfig::apiBaseUrl() + QStringLiteral("/questions/") + QString::fromStdString(s)
                      + QStringLiteral("/answer"));
    }
}

TEST(RequestPaths, VirtualBoardLanguageIsOneQueryValue)
{
    const QString board = AppConfig::serverOrigin() + QStringLiteral("/virtual-board/7?lang=");
    const struct {
        QString lang;
        QString query;
    } rows[] = {
        {QStringLiteral("en"), QStringLiteral("en")},
        {QStringLiteral("en&token=1"), QStringLiteral("en%26token%3D1")},
        {QStringLiteral("ru#x"), QStringLiteral("ru%23x")},
        {QStringLiteral("../admin"), QStringLiteral("..%2Fadmin")},
        {QStringLiteral(u"k y\u0436"), QStringLiteral("k%20y%D0%B6")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(AppConfig::virtualBoardUrl(7, row.lang), board + row.query) << row.lang.toStdString();
}

// What reaches the server is what was built: the client's URL handling neither decodes "%2F" into a
// separator nor turns an encoded dot segment back into one.
TEST(RequestPaths, EncodedIdsReachTheServerAsOneSegment)
{
    FakeServer server;
    ASSERT_TRUE(server.listen());
    const QString savedOrigin = AppConfig::serverOrigin();
    AppConfig::setServerOriginForTesting(server.origin());

    const struct {
        QString id;
        QByteArray target;
    } rows[] = {
        {QStringLiteral(".."), "/api/exams/attempt/%252E%252E/results"},
        {QStringLiteral("."), "/api/exams/attempt/%252E/results"},
        {QStringLiteral("../../app/me"), "/api/exams/attempt/..%2F..%2Fapp%2Fme/results"},
        {QStringLiteral("a?b#c d"), "/api/exams/attempt/a%3Fb%23c%20d/results"},
    };
    for (const auto &row : rows) {
        server.clear();
        server.enqueue(FakeServer::json(200, R"({"success": true})"));
        await(sendRequest(exam_requests::results(row.id)));
        ASSERT_EQ(server.requests().size(), 1) << row.id.toStdString();
        EXPECT_EQ(server.requests().first().target.toStdString(), row.target.toStdString());
    }
    AppConfig::setServerOriginForTesting(savedOrigin);
}
