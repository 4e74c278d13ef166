// How the client meets a failing server: a session cookie that goes stale under several requests at
// once, a session the server no longer knows, and an upload whose answer stops half way.
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "support/async.h"
#include "support/dev_server_suite.h"
#include "support/fake_server.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The outcome of a call that may never end: its failure text, "<no exception>", or "<still running>"
// when it had not finished after `ms`. A hang must fail the test, not stall the suite.
QString outcomeWithin(QCoro::Task<vjson::Value> task, int ms)
{
    // The loop is local, so waiting here ends on whichever comes first: the call's end or the time
    // limit.
    QEventLoop loop;
    // Shared ownership lets the coroutine and this function both hold the text, whichever of them
    // ends first. The initial value doubles as the answer for a call that has not finished.
    auto state = std::make_shared<QString>(QStringLiteral("<still running>"));
    auto runner = [](QCoro::Task<vjson::Value> t, std::shared_ptr<QString> out, QEventLoop *l) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
            *out = QStringLiteral("<no exception>");
        } catch (const ApiException &e) {
            *out = e.toString();
        }
        l->quit();
    };
    QCoro::Task<void> running = runner(std::move(task), state, &loop);
    // With the loop as its context, the timer cannot fire into a loop that is already gone.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // A call can finish before its first suspension. Its quit() then came before exec() and would
    // not stop it, so entering the loop would wait the full time limit for nothing.
    if (*state == QStringLiteral("<still running>"))
        loop.exec();
    return *state;
}

// For calls expected to end by themselves: 20 s is a guard, and reaching it returns "<still
// running>", which matches no expected message.
QString failureOf(QCoro::Task<vjson::Value> task) { return outcomeWithin(std::move(task), 20000); }

// ---- a stale cookie under several requests in flight, against the dev server ---------------------

class StaleCookieAgainstDevServer : public DevServerSuite {
protected:
    // Signs in as a real client would and leaves the client with both credentials: the token is
    // taken from the answer by hand, while the cookie is picked up by the client itself, which the
    // last assertion checks.
    void SetUp() override
    {
        DevServerSuite::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // tested here before the server is used.
        if (HasFatalFailure())
            return;
        // Installed before the sign-in, so a cookie change made by that request is recorded too.
        api.setOnSessionCookieChanged([this](const std::optional<QString> &c) { cookieChanges.push_back(c); });
        api.setOnSessionRefused([this] { ++refusals; });
        vjson::Object login;
        login["username"] = "student";
        login["password"] = "student123";
        const vjson::Value answer = await(api.post(AppConfig::appLoginUrl(), vjson::Value(login)));
        api.setToken(vjson::toQString(answer.at("token").as_string()));
        ASSERT_TRUE(api.cookie().has_value());
    }
    // Runs even when an ASSERT left the test body early, so the reset request is sent in that case
    // as well.
    void TearDown() override { server->admin(QStringLiteral("reset")); }

    ApiService api;
    std::vector<std::optional<QString>> cookieChanges;
    int refusals = 0;
};

TEST_F(StaleCookieAgainstDevServer, EveryRequestInFlightIsRetriedWithTheTokenAlone)
{
    // Later rounds start from the cookie that the round before renewed, which expire-cookies then
    // makes stale again. The number of simultaneous requests grows to show that the retry does not
    // depend on being the only one.
    for (int n : {2, 4, 8}) {
        // All n leave with the cookie before the first 401 comes back.
        ASSERT_EQ(server->admin(QStringLiteral("expire-cookies")), 200);
        ASSERT_EQ(server->admin(QStringLiteral("faults"), R"({"latencyMs": 150, "path": "/api/app/me"})"), 200);
        // Kept to prove at the end of the round that the client holds a different cookie, not
        // merely some cookie.
        const std::optional<QString> staleCookie = api.cookie();
        ASSERT_TRUE(staleCookie.has_value());

        int done = 0;
        QStringList failures;
        // Holds the tasks for the whole round, while their coroutines wait for answers.
        std::vector<QCoro::Task<void>> calls;
        for (int i = 0; i < n; ++i) {
            // The lambda captures nothing, because the temporary closure is gone while the
            // coroutine is still suspended. What it needs comes in as parameters, which live in
            // the coroutine's own frame; the references point to variables that outlast the loop
            // below. Each call starts at once and runs to its first wait, so no answer is handled
            // until loop.exec().
            calls.push_back([](ApiService &a, int &d, QStringList &f) -> QCoro::Task<void> {
                try {
                    const vjson::Value v = co_await a.get(AppConfig::appMeUrl());
                    if (!v.is_object() || !vjson::isTrue(v.get_object(), "success"))
                        f.append(QStringLiteral("no success"));
                } catch (const ApiException &e) {
                    f.append(e.toString());
                }
                // Counted after success and after an ApiException alike; a failed call must not
                // keep the loop waiting for the guard timer.
                ++d;
            }(api, done, failures));
        }
        QEventLoop loop;
        QTimer poll;
        // Polls the counter every 10 ms, so no single call has to know that it is the last one. If
        // some never finish, the 20 s timer below ends the loop and the comparison of done with n
        // fails.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done == n)
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();

        EXPECT_EQ(done, n) << n << " in flight";
        EXPECT_TRUE(failures.isEmpty()) << n << " in flight: " << failures.size()
                                        << " failed, first: " << failures.value(0).toStdString();
        // The 401s answered to the stale cookie must not count as the end of the session while the
        // token is still accepted.
        EXPECT_EQ(refusals, 0) << n;
        // The session goes on with the cookie the token renewed.
        EXPECT_TRUE(api.cookie().has_value()) << n;
        EXPECT_NE(api.cookie(), staleCookie) << n;
        ASSERT_EQ(server->admin(QStringLiteral("reset")), 200);
    }
}

// The client holds a cookie and a token here, yet the refusal callback must run once for the whole
// call, not once per credential.
TEST_F(StaleCookieAgainstDevServer, ASessionTheServerForgotIsReportedOnce)
{
    ASSERT_EQ(server->admin(QStringLiteral("drop-sessions")), 200);
    EXPECT_EQ(failureOf(api.get(AppConfig::appMeUrl())), QStringLiteral("Not authenticated"));
    EXPECT_EQ(refusals, 1);
}

// ---- the 401 rules, with a scripted server --------------------------------------------------------

class SessionRefusal : public ::testing::Test {
protected:
    // The client sends credentials only to the configured server origin, so the fake server has to
    // be made that origin before a test can see a cookie or token arrive.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
        api.setOnSessionRefused([this] { ++refusals; });
    }
    QString url(const QString &path) const { return server.origin() + path; }

    FakeServer server;
    ApiService api;
    int refusals = 0;
};

TEST_F(SessionRefusal, OnlyAFinal401ToTheCurrentCredentialsEndsTheSession)
{
    const auto unauthorized = [] { return FakeServer::json(401, R"({"message": "Not authenticated"})"); };
    // The first row traces the retry: the cookie gets a 401, the second request with the token
    // gets 200, giving 2 requests and 0 refusals. With both refused there are still 2 requests but
    // 1 refusal. Without credentials a 401 says nothing about a session, so nothing is reported.
    const struct {
        const char *name;
        std::optional<QString> token;
        std::optional<QString> cookie;
        int answers; // 401s scripted in a row, then 200
        bool signInMeanwhile; // the token changes while the request is out
        int expectedRefusals;
        int expectedRequests;
    } rows[] = {
        {"cookie refused, token accepted", QStringLiteral("tok"), QStringLiteral("corvane_session=old"), 1, false, 0,
         2},
        {"cookie and token refused", QStringLiteral("tok"), QStringLiteral("corvane_session=old"), 2, false, 1, 2},
        {"token alone refused", QStringLiteral("tok"), std::nullopt, 1, false, 1, 1},
        {"cookie alone refused", std::nullopt, QStringLiteral("corvane_session=old"), 1, false, 1, 1},
        {"no credentials (a wrong password)", std::nullopt, std::nullopt, 1, false, 0, 1},
        {"refused token replaced meanwhile", QStringLiteral("tok"), std::nullopt, 1, true, 0, 1},
    };
    for (const auto &r : rows) {
        server.clear();
        refusals = 0;
        api.setToken(r.token);
        api.setCookie(r.cookie);
        for (int i = 0; i < r.answers; ++i) {
            ScriptedResponse answer = unauthorized();
            // The 401 leaves at 100 ms and the new token is set at 30 ms, so the refusal arrives
            // when the token it concerns is no longer the current one.
            answer.delayMs = r.signInMeanwhile ? 100 : 0;
            server.enqueue(answer);
        }
        // Queued after the 401s in every row. Where one request is expected it stays unused, and
        // an unwanted retry would take it and show up in the request count.
        server.enqueue(FakeServer::json(200, R"({"success": true})"));
        if (r.signInMeanwhile)
            QTimer::singleShot(30, &server, [this] { api.setToken(QStringLiteral("new-token")); });
        (void)failureOf(api.get(url("/api/app/me")));
        EXPECT_EQ(refusals, r.expectedRefusals) << r.name;
        EXPECT_EQ(server.requests().size(), r.expectedRequests) << r.name;
    }
}

// ---- uploads ----------------------------------------------------------------------------------------

class UploadFailures : public SessionRefusal {
protected:
    // The file is closed when f goes out of scope, so its 64 KiB are on disk before a test uploads
    // it.
    void SetUp() override
    {
        SessionRefusal::SetUp();
        file = dir.filePath(QStringLiteral("graph.png"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'p'));
    }
    QTemporaryDir dir;
    QString file;
};

TEST_F(UploadFailures, TheTimeLimitCoversTheAnswerBody)
{
    // The guard of 10 s is far above both limits, so a limit that stopped at the response head
    // would show as "<still running>" instead of the expected upload failure.
    api.setTimeouts(5s, 400ms);
    // The head arrives at once; of the body announced, one byte, then nothing.
    ScriptedResponse stalled = FakeServer::json(201, "{");
    // One byte of 200 arrives, so the client goes on waiting for 199 more until its limit ends the
    // call.
    stalled.announcedLength = 200;
    server.enqueue(stalled);
    const QString outcome
        = outcomeWithin(api.postMultipart(url("/api/chat/conversations/1/attachments"), {}, {file}), 10000);
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("Upload failed: "))) << outcome.toStdString();

    // A slow answer that keeps within the limit still arrives.
    server.clear();
    ScriptedResponse slow = FakeServer::json(201, R"({"success": true})");
    // 150 ms lies within the 400 ms limit, so this answer must be accepted.
    slow.delayMs = 150;
    server.enqueue(slow);
    EXPECT_EQ(outcomeWithin(api.postMultipart(url("/api/chat/conversations/1/attachments"), {}, {file}), 10000),
              QStringLiteral("<no exception>"));
}

TEST_F(UploadFailures, AStaleCookieSendsTheWholeUploadAgainWithTheTokenAlone)
{
    api.setToken(QStringLiteral("tok"));
    api.setCookie(QStringLiteral("corvane_session=old"));
    server.enqueue(FakeServer::json(401, R"({"message": "Session expired"})"));
    server.enqueue(FakeServer::json(201, R"({"success": true, "message": {"message_id": 7}})"));
    EXPECT_EQ(failureOf(api.postMultipart(url("/api/chat/conversations/1/attachments"), {}, {file})),
              QStringLiteral("<no exception>"));
    ASSERT_EQ(server.requests().size(), 2);
    const RecordedRequest &retry = server.requests().at(1);
    EXPECT_FALSE(retry.hasHeader("Cookie"));
    EXPECT_EQ(retry.header("Authorization"), "Bearer tok");
    // The same parts again; only the boundary is new.
    const auto boundaryOf = [](const RecordedRequest &r) {
        QByteArray b = r.header("Content-Type").mid(QByteArray("multipart/form-data; boundary=").size());
        return b.replace('"', "");
    };
    // A copy, because replace() works in place. Putting the retry's boundary in wherever the first
    // one stood makes the two bodies comparable byte for byte.
    QByteArray first = server.requests().at(0).body;
    first.replace(boundaryOf(server.requests().at(0)), boundaryOf(retry));
    EXPECT_EQ(retry.body, first);
    // Equal bodies alone could both lack the file; this shows that its full content was sent the
    // second time.
    EXPECT_TRUE(retry.body.contains(QByteArray(64 * 1024, 'p')));
    EXPECT_EQ(refusals, 0);
}

} // namespace
