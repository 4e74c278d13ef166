/*
 * Exercises ApiService against a scripted local server: request headers and queries, decoding of
 * answers, error texts, the cookie and token rules, log output, size limits and uploads. A test
 * queues answers, makes a call that await() runs to its end, then inspects the value or
 * ApiException and the requests the server recorded. Answers must be queued before the call that
 * needs them. The fixture is built anew for each test, so credentials, callbacks and limits set in
 * one do not reach the next.
 */
#include "core/config/app_config.h"
#include "core/logging/log_categories.h"
#include "core/services/api_service.h"
#include "support/async.h"
#include "support/fake_server.h"
#include "support/log_capture.h"
#include "support/stderr_capture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ApiServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
    }
    QString url(const QString &path) const { return server.origin() + path; }

    // The message of the ApiException a call ends with, or "<no exception>".
    template<typename F>
    QString failureOf(F &&call)
    {
        // Only ApiException is turned into text. Another exception type passes through and fails
        // the test, so a failure that was not translated cannot look like an expected one.
        try {
            call();
        } catch (const ApiException &e) {
            return e.toString();
        }
        return QStringLiteral("<no exception>");
    }

    // Declared before the client and so destroyed after it: the client goes away while the server
    // still exists.
    FakeServer server;
    ApiService api;
};

TEST_F(ApiServiceTest, SendsJsonHeadersThenCookieThenAuthorization)
{
    api.setCookie(QStringLiteral("corvane_session=abc"));
    api.setToken(QStringLiteral("tok"));
    server.enqueue(FakeServer::json(200, "{}"));
    await(api.get(url("/api/app/me")));

    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &r = server.requests().first();
    // The network layer adds headers of its own, so the list is reduced to these four names. Their
    // order on the wire is kept, which is what the comparison checks.
    QList<QByteArray> ours;
    for (const QByteArray &n : r.headerNames())
        if (QList<QByteArray>{"Content-Type", "Accept", "Cookie", "Authorization"}.contains(n))
            ours.append(n);
    EXPECT_EQ(ours, (QList<QByteArray>{"Content-Type", "Accept", "Cookie", "Authorization"}));
    EXPECT_EQ(r.header("cookie"), "corvane_session=abc");
    EXPECT_EQ(r.header("authorization"), "Bearer tok");
    EXPECT_EQ(r.header("accept"), "application/json");
}

TEST_F(ApiServiceTest, DecodesAnswersAndMapsFailures)
{
    // Success with no body becomes {success: true}, while an error needs a message: a string is
    // used as it is, null or a missing one gives "Request failed", and another type makes the
    // answer invalid. In the charset rows, byte e9 is an e with acute in Latin-1 but broken UTF-8.
    // The bytes c3 a9 read as Latin-1 become two letters, written back in UTF-8 as c3 83 c2 a9.
    const struct {
        int status;
        QByteArray contentType;
        QByteArray body;
        const char *expected; // text form of the value, or "!" + exception message
    } rows[] = {
        {204, "", "", "{success: true}"},
        {200, "application/json", "", "{success: true}"},
        {500, "application/json", "", "!Empty response"},
        {422, "application/json", R"({"success": false, "message": "Grade is out of range"})",
         "!Grade is out of range"},
        {404, "text/html", "<html><body>Not Found</body></html>", "!Invalid response format"},
        {400, "application/json", "[1, 2]", "!Request failed"},
        {200, "application/json", "[1, 2]", "[1, 2]"},
        {500, "application/json", R"({"message": 5})", "!Invalid response format"},
        {500, "application/json", R"({"message": null})", "!Request failed"},
        {503, "application/json", R"({"error": "x"})", "!Request failed"},
        {200, "application/json", "{\"n\": \"caf\xc3\xa9\"}", "{n: caf\xc3\xa9}"},
        {200, "application/json; charset=utf-8", "{\"n\": \"caf\xc3\xa9\"}", "{n: caf\xc3\xa9}"},
        {200, "application/json; charset=ISO-8859-1", "{\"n\": \"caf\xe9\"}", "{n: caf\xc3\xa9}"},
        // No charset outside application/json means Latin-1: UTF-8 bytes read as two letters.
        {200, "text/plain", "{\"n\": \"caf\xc3\xa9\"}", "{n: caf\xc3\x83\xc2\xa9}"},
        {200, "application/json; charset=x-unknown", "{\"n\": \"caf\xe9\"}", "{n: caf\xc3\xa9}"},
        {200, "application/json", "{\"n\": \"caf\xe9\"}", "!Invalid response format"},
        {200, "application/json", "{\"truncated\": ", "!Invalid response format"},
        {200, "application/json; charset=us-ascii", "{\"n\": \"caf\xe9\"}", "!Invalid response format"},
    };
    for (const auto &row : rows) {
        // Starts the row without recorded requests or answers from the row before.
        server.clear();
        server.enqueue(FakeServer::json(row.status, row.body, row.contentType));
        QString got;
        try {
            got = vjson::textForm(await(api.get(url("/api/x"))));
        } catch (const ApiException &e) {
            // The mark keeps a failure text apart from a decoded value that happens to read the
            // same.
            got = QLatin1Char('!') + e.message();
        }
        EXPECT_EQ(got, QString::fromUtf8(row.expected)) << row.status << " " << row.body.constData();
    }
}

// The 401 makes the client drop the cookie and repeat the request with the token alone. The caller
// sees just the second answer and never learns of the first.
TEST_F(ApiServiceTest, StaleCookieIsRetriedOnceWithTokenAlone)
{
    std::vector<std::optional<QString>> told;
    api.setOnSessionCookieChanged([&](const std::optional<QString> &c) { told.push_back(c); });
    api.setCookie(QStringLiteral("corvane_session=old"));
    api.setToken(QStringLiteral("tok"));
    server.enqueue(FakeServer::json(401, R"({"message": "Session expired"})"));
    server.enqueue(FakeServer::json(200, R"({"success": true})"));

    // The keys are given as b, a on purpose: the check on the repeated body below would notice
    // sorting.
    const vjson::Value v = await(api.post(url("/api/app/me"), vjson::parse(R"({"b": 1, "a": 2})")));
    EXPECT_EQ(vjson::textForm(v), QStringLiteral("{success: true}"));
    ASSERT_EQ(server.requests().size(), 2);
    const RecordedRequest &retry = server.requests().at(1);
    EXPECT_FALSE(retry.hasHeader("Cookie"));
    EXPECT_EQ(retry.header("Authorization"), "Bearer tok");
    EXPECT_EQ(retry.method, "POST");
    EXPECT_EQ(retry.body, R"({"b":1,"a":2})"); // same body, key order kept
    // One notification, carrying no value, reports that the cookie was dropped. The second answer
    // sets no cookie, so the client ends up without one.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].has_value());
    EXPECT_FALSE(api.cookie().has_value());
}

// The first 401 is spent on the retry. The second ends the call with its own message, "Token
// revoked", and a count of 2 shows that no third attempt follows.
TEST_F(ApiServiceTest, SecondUnauthorizedAnswerReachesTheCaller)
{
    api.setCookie(QStringLiteral("corvane_session=old"));
    api.setToken(QStringLiteral("tok"));
    server.enqueue(FakeServer::json(401, R"({"message": "Session expired"})"));
    server.enqueue(FakeServer::json(401, R"({"message": "Token revoked"})"));
    EXPECT_EQ(failureOf([&] { await(api.get(url("/api/app/me"))); }), QStringLiteral("Token revoked"));
    EXPECT_EQ(server.requests().size(), 2);
}

// The retry needs a cookie to drop and a token to go on with. With one of them alone a repeat
// would have nothing different to offer, so the first 401 is final.
TEST_F(ApiServiceTest, UnauthorizedWithoutBothCredentialsIsNotRetried)
{
    for (bool withToken : {true, false}) {
        server.clear();
        // The two conditions are opposites, so each round leaves exactly one credential set and
        // clears the one from the round before.
        api.setToken(withToken ? std::optional<QString>(QStringLiteral("tok")) : std::nullopt);
        api.setCookie(withToken ? std::nullopt : std::optional<QString>(QStringLiteral("corvane_session=c")));
        server.enqueue(FakeServer::json(401, R"({"message": "Not authenticated"})"));
        EXPECT_EQ(failureOf([&] { await(api.get(url("/api/app/me"))); }), QStringLiteral("Not authenticated"));
        EXPECT_EQ(server.requests().size(), 1);
    }
}

TEST_F(ApiServiceTest, SessionCookieFollowsSetCookieHeaders)
{
    int calls = 0;
    api.setOnSessionCookieChanged([&](const std::optional<QString> &) { ++calls; });
    // Two Set-Cookie headers in one answer: the unrelated cookie is passed over, and the
    // attributes after the first ';' are cut from the session cookie. What is stored is the bare
    // name=value pair, ready to be sent back.
    ScriptedResponse r = FakeServer::json(200, "{}");
    r.headers.append(QPair<QByteArray, QByteArray>("Set-Cookie", "theme=dark; Path=/"));
    r.headers.append(QPair<QByteArray, QByteArray>("Set-Cookie", "corvane_session=s3cr3t; Path=/; HttpOnly"));
    server.enqueue(r);
    await(api.get(url("/api/a")));
    EXPECT_EQ(api.cookie().value_or(QString()), QStringLiteral("corvane_session=s3cr3t"));
    EXPECT_EQ(calls, 1);
    await(api.get(url("/api/a"))); // the same value again is not news
    EXPECT_EQ(calls, 1);
}

// Without a query argument the one in the address stays. With one it is replaced, not merged:
// old=1 disappears. Values are percent-encoded, so "a b&c" travels as a%20b%26c and its '&' cannot
// start another parameter.
TEST_F(ApiServiceTest, QueryIsKeptOrReplacedAsAsked)
{
    server.enqueue(FakeServer::json(200, "{}"));
    await(api.get(url("/api/nodes/3/questions?limit=15")));
    await(
        api.get(url("/api/courses?old=1"),
                {{QStringLiteral("language"), QStringLiteral("ru")}, {QStringLiteral("q"), QStringLiteral("a b&c")}}));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(0).target, "/api/nodes/3/questions?limit=15");
    EXPECT_EQ(server.requests().at(1).target, "/api/courses?language=ru&q=a%20b%26c");
}

TEST_F(ApiServiceTest, TransportFailuresBecomeReadableMessages)
{
    // Short limits let the unanswered request below fail after about 300 ms.
    api.setTimeouts(300ms, 300ms);
    ScriptedResponse hang;
    hang.hang = true;
    server.enqueue(hang);
    EXPECT_TRUE(failureOf([&] { await(api.get(url("/api/slow"))); }).startsWith(QStringLiteral("Request failed: ")));

    FakeServer closed;
    ASSERT_TRUE(closed.listen());
    // Read while the server is still listening, since the address is needed after it has gone.
    const QString deadOrigin = closed.origin();
    // Destroying the server by hand frees a port that was known to be in use a moment ago. The
    // object built in its place on the next line gives the automatic destructor at the end of the
    // scope something alive to destroy.
    closed.~FakeServer();
    new (&closed) FakeServer; // the port is now closed
    EXPECT_EQ(failureOf([&] { await(api.get(deadOrigin + QStringLiteral("/api/x"))); }),
              QStringLiteral("No internet connection"));

    // The server is up and the address is valid, so the text can only come from the client turning
    // the method down.
    EXPECT_EQ(failureOf([&] { await(api.send("PATCH", url("/api/x"))); }), QStringLiteral("Unsupported method: PATCH"));
    EXPECT_TRUE(
        failureOf([&] { await(api.get(QStringLiteral("not a url"))); }).startsWith(QStringLiteral("Request failed: ")));
}

TEST_F(ApiServiceTest, CredentialsNeverLeaveTheServerOrigin)
{
    // Two servers listening at the same time cannot share an address and port, so this one has a
    // different origin from the one set up as the platform's.
    FakeServer other;
    ASSERT_TRUE(other.listen());
    // The forged cookie uses the session cookie's name, so a client that checked the name alone
    // would accept it.
    ScriptedResponse forging = FakeServer::json(200, "{}");
    forging.headers.append(QPair<QByteArray, QByteArray>("Set-Cookie", "corvane_session=forged; Path=/"));
    other.enqueue(forging);
    api.setCookie(QStringLiteral("corvane_session=abc"));
    api.setToken(QStringLiteral("tok"));
    await(api.get(other.origin() + QStringLiteral("/x")));
    ASSERT_EQ(other.requests().size(), 1);
    EXPECT_FALSE(other.requests().first().hasHeader("Cookie"));
    EXPECT_FALSE(other.requests().first().hasHeader("Authorization"));
    // Nor can another host set the platform's session cookie.
    EXPECT_EQ(api.cookie().value_or(QString()), QStringLiteral("corvane_session=abc"));
}

TEST_F(ApiServiceTest, LogLinesNeverHoldCredentials)
{
    api.setCookie(QStringLiteral("corvane_session=cookie-value-123"));
    api.setToken(QStringLiteral("token-value-456"));
    ScriptedResponse r = FakeServer::json(200, "{}");
    r.headers.append(QPair<QByteArray, QByteArray>("Set-Cookie", "corvane_session=cookie-value-789; Path=/"));
    server.enqueue(r);
    // Both captures start before the call, because they see just what is written while they exist:
    // one takes the raw standard error text, the other the messages of the logging category.
    StderrCapture capture;
    LogCapture apiLines(lcApi());
    await(api.get(url("/api/app/me")));
    const QByteArray log = capture.text();
    // Printed as bare lines, and sent through the velmora.api category.
    const QString address = url("/api/app/me");
    // Split into lines and compared whole, so a time stamp or category prefix in front of the text
    // would fail the check.
    EXPECT_TRUE(log.split('\n').contains("[API] GET " + address.toUtf8())) << log.constData();
    // One line when the request starts and one when it ends. The second holds a duration that
    // differs from run to run, hence the pattern further down.
    ASSERT_EQ(apiLines.lines().size(), 2) << apiLines.lines().join(u'|').toStdString();
    EXPECT_EQ(apiLines.lines()[0], QStringLiteral("[API] GET ") + address);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[API\\] GET \\S+ -> 200 \\(\\d+ms\\)$"))
                    .match(apiLines.lines()[1])
                    .hasMatch())
        << apiLines.lines()[1].toStdString();
    // These are the cookie sent, the token sent and the cookie received in the answer, so both
    // directions of the exchange are covered.
    for (const char *secret : {"cookie-value-123", "token-value-456", "cookie-value-789"})
        EXPECT_FALSE(log.contains(secret)) << secret;
}

TEST_F(ApiServiceTest, OversizedAnswersFailInsteadOfFillingTheMemory)
{
    api.setTimeouts(5s, 5s); // a missed limit shows as a time-out, never as a hang
    // 1022 letters and two quotes make 1024 bytes. It is also a valid JSON string, so at the limit
    // the call can succeed and nothing but the size decides.
    const QByteArray exactlyOneKiB = '"' + QByteArray(1022, 'x') + '"';
    ScriptedResponse bigClaim = FakeServer::json(200, "{");
    // The ll suffix makes the product 64 bits wide; 10 GiB does not fit in 32. One byte is sent,
    // so the client has to refuse on the announced length, without waiting for data.
    bigClaim.announcedLength = 10ll * 1024 * 1024 * 1024; // 10 GiB announced; the rest never comes
    // The limit is inclusive: 1024 bytes pass at 1024 and fail at 1023. The message gives whole
    // mebibytes as MiB and other limits in bytes. The upload row has status 500, yet the size
    // failure is the one reported.
    const struct {
        const char *name;
        qint64 limit;
        ScriptedResponse answer;
        bool upload;
        QString failure;
    } rows[] = {
        {"at the limit", 1024, FakeServer::json(200, exactlyOneKiB), false, QString()},
        {"one byte over", 1023, FakeServer::json(200, exactlyOneKiB), false,
         QStringLiteral("Request failed: the server's answer is larger than 1023 bytes")},
        {"announced too large", ApiService::kDefaultMaxResponseBytes, bigClaim, false,
         QStringLiteral("Request failed: the server's answer is larger than 64 MiB")},
        {"upload answer", 1023, FakeServer::json(500, exactlyOneKiB), true,
         QStringLiteral("Upload failed: the server's answer is larger than 1023 bytes")},
    };
    for (const auto &r : rows) {
        server.clear();
        server.enqueue(r.answer);
        api.setMaxResponseBytes(r.limit);
        const QString failure = failureOf([&] {
            if (r.upload)
                await(api.postMultipart(url("/api/up"), {}, {}));
            else
                await(api.get(url("/api/big")));
        });
        // An empty text in the row stands for a call that succeeds.
        EXPECT_EQ(failure, r.failure.isEmpty() ? QStringLiteral("<no exception>") : r.failure) << r.name;
    }
}

TEST_F(ApiServiceTest, MultipartUploadsFilesAsPartsWithoutJsonContentType)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("notes.txt"));
    // Quotes in a file name would end the quoted filename parameter early. They are expected as
    // %22, which turns graph "1".png into graph %221%22.png.
    const QString b = dir.filePath(QStringLiteral("graph \"1\".png"));
    // Each file is closed at the end of its round, so its bytes are written out before the upload
    // reads them.
    for (const auto &[path, data] : {std::pair{a, QByteArray("first file")}, std::pair{b, QByteArray("\x89PNG\r\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    api.setToken(QStringLiteral("tok"));
    server.enqueue(FakeServer::json(201, R"({"success": true, "attachments": []})"));
    const vjson::Value v = await(api.postMultipart(url("/api/chat/conversations/4/attachments"),
                                                   {{QStringLiteral("note"), QStringLiteral("hi")}}, {a, b}));
    EXPECT_TRUE(vjson::isTrue(v.get_object(), "success"));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &r = server.requests().first();
    // The boundary is needed to split the body into parts, so the JSON content type of the other
    // requests must not replace this header.
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_EQ(r.header("Authorization"), "Bearer tok");
    EXPECT_TRUE(r.body.contains("name=\"note\""));
    EXPECT_TRUE(r.body.contains("name=\"files\"; filename=\"notes.txt\""));
    EXPECT_TRUE(r.body.contains("filename=\"graph %221%22.png\""));
    // The parts follow the order of the path list: a before b.
    EXPECT_LT(r.body.indexOf("first file"), r.body.indexOf("\x89PNG"));

    // A path that cannot be opened ends the call with an upload failure, so the caller handles it
    // like any other failed upload.
    EXPECT_TRUE(failureOf([&] {
                    await(api.postMultipart(url("/api/x"), {}, {dir.filePath(QStringLiteral("missing"))}));
                }).startsWith(QStringLiteral("Upload failed: ")));
}

} // namespace
