// The whole program against a failing dev server: a server that is down at start, a request that
// never gets an answer, and a server that forgets the session while the user works.
#include "app/root_window.h"
#include "app/router_view.h"
#include "app/velmora_app.h"
#include "core/config/app_config.h"
#include "core/router/router.h"
#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/state_view.h"
#include "core/widgets/text_field.h"
#include "features/auth/screens/login_screen.h"
#include "features/auth/widgets/auth_page_frame.h"
#include "features/courses/screens/courses_screen.h"
#include "features/splash/screens/splash_screen.h"
#include "support/async.h"
#include "support/dev_server_suite.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Runs the complete program in the test process against a dev server whose failures are switched
// on through admin commands. A test calls start() to write a preferences file and launch a fresh
// app, moves through it with real clicks or router calls, and polls with waitUntil until the
// expected location or widget appears. The API client and the server's faults outlast one test, so
// SetUp clears the credentials and TearDown undoes faults and timeouts. Faults meant for a
// signed-in user are planted after signIn(), which needs a server that answers.
class ServerFailures : public DevServerSuite {
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base class's one, so the base has to be called by name.
        DevServerSuite::SetUpTestSuite();
        SplashScreen::setDelays(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    }
    void SetUp() override
    {
        DevServerSuite::SetUp();
        // A failed ASSERT inside the base SetUp only returns from that function, so the failure
        // has to be checked here before going on.
        if (HasFatalFailure())
            return;
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
    }
    void TearDown() override
    {
        // TearDown also runs after an ASSERT has cut a test short, so a server left down or a
        // planted fault does not carry over into the next test.
        server->admin(QStringLiteral("up"));
        server->admin(QStringLiteral("reset"));
        apiService().setTimeouts(30s, 120s);
        app.reset();
    }

    void start(std::unique_ptr<SecretStore> secrets, const QByteArray &prefs = "{}")
    {
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(prefs);
        // Closing flushes the buffered text, so the storage service created below finds the whole
        // file at this path.
        f.close();
        app = std::make_unique<VelmoraApp>();
        await(app->start(std::make_unique<StorageService>(std::move(secrets), path)));
    }
    QString location() const { return app->router()->location(); }
    template<typename W>
    W *find() const
    {
        return app->window()->findChild<W *>();
    }
    void signIn()
    {
        // Both halves are needed: the location alone does not prove that the screen exists, and
        // the pointer is used right after.
        ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/login") && find<LoginScreen>(); }));
        auto *login = find<LoginScreen>();
        login->usernameField()->setText(QStringLiteral("student"));
        login->passwordField()->setText(QStringLiteral("student123"));
        QTest::mouseClick(login->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/dashboard"); }));
    }

    // Members are destroyed in reverse order, so the directory with the preferences file outlives
    // the app.
    QTemporaryDir dir;
    std::unique_ptr<VelmoraApp> app;
};

TEST_F(ServerFailures, ServerDownAtStartGoesThroughTheSplashToSignIn)
{
    // A saved session that cannot be confirmed while the server is away.
    auto secrets = std::make_unique<MemorySecretStore>();
    await(secrets->write(QStringLiteral("auth_token"), QStringLiteral("saved-token")));
    await(secrets->write(QStringLiteral("session_cookie"), QStringLiteral("corvane_session=saved")));
    // The server goes down before the program starts, so even its first request meets the failure.
    ASSERT_EQ(server->admin(QStringLiteral("down")), 200);
    // The saved user is JSON text held inside a JSON string, hence the escaped quotes.
    start(std::move(secrets),
          R"({"user_data": "{\"user_id\": 1, \"username\": \"student\", \"first_name\": \"Aigerim\"}"})");
    EXPECT_EQ(location(), QStringLiteral("/splash"));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/login") && find<LoginScreen>(); }));
    EXPECT_FALSE(app->auth()->isSignedIn());
    // The saved token must be gone from the client too, not just ignored by the auth state.
    EXPECT_FALSE(apiService().token().has_value());

    // Once the server is back, signing in works from that screen.
    ASSERT_EQ(server->admin(QStringLiteral("up")), 200);
    signIn();
}

TEST_F(ServerFailures, AHangingRequestShowsTheErrorWithRetryAndNeverBlocks)
{
    start(std::make_unique<MemorySecretStore>());
    signIn();
    // Shortened only after signing in, so the sign-in itself is not held to 600 ms.
    apiService().setTimeouts(600ms, 120s);
    ASSERT_EQ(server->admin(QStringLiteral("faults"), R"({"hang": true, "path": "/api/courses"})"), 200);
    app->router()->go(QStringLiteral("/courses"));
    ASSERT_TRUE(waitUntil([&] { return find<CoursesScreen>() != nullptr; }));

    // The event loop keeps turning while the request waits: a timer of 50 ms fires many times.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    StateView *state = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (StateView *v : find<CoursesScreen>()->findChildren<StateView *>())
            if (v->shown() == StateView::Shown::error)
                state = v;
        return state != nullptr;
    }));
    // Half of the possible ticks is enough, to allow for a slow machine: a 600 ms wait has room
    // for 12 and needs 6. A blocked event loop would give almost none.
    EXPECT_GE(ticks, int(clock.elapsed() / 50) / 2);
    EXPECT_TRUE(state->errorView()->message().startsWith(QStringLiteral("Request failed: ")))
        << state->errorView()->message().toStdString();
    EXPECT_EQ(state->errorView()->retryButton()->text(), QStringLiteral("Retry"));

    // Retry after the server answers again loads the list.
    ASSERT_EQ(server->admin(QStringLiteral("reset")), 200);
    QTest::mouseClick(state->errorView()->retryButton(), Qt::LeftButton);
    // The same StateView is watched, so the retry has to swap its content in place.
    EXPECT_TRUE(waitUntil([&] { return state->shown() == StateView::Shown::content; }));
}

TEST_F(ServerFailures, ASessionTheServerForgotEndsOnTheSignInScreenWithAMessage)
{
    start(std::make_unique<MemorySecretStore>());
    signIn();
    // Only the server drops the session; the client still believes it is signed in until the
    // courses page makes a request.
    ASSERT_EQ(server->admin(QStringLiteral("drop-sessions")), 200);
    app->router()->go(QStringLiteral("/courses"));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/login") && find<LoginScreen>(); }));
    EXPECT_FALSE(app->auth()->isSignedIn());
    // A missing message becomes an empty string, which fails the comparison instead of reading an
    // empty optional.
    EXPECT_EQ(app->auth()->error().value_or(QString()),
              QStringLiteral("Your session has ended. Please sign in again."));
    // The message is on the screen.
    auto *box = find<LoginScreen>()->findChild<AuthErrorBox *>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(waitUntil([&] { return box->isVisible(); }));
    EXPECT_EQ(box->text(), QStringLiteral("Your session has ended. Please sign in again."));
}

} // namespace
