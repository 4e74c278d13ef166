/*
 * Drives AuthProvider through sign-in, registration, restore, language change and sign-out, then
 * checks what is left in the provider, in the shared API service and in storage, which splits into
 * secrets and a plain prefs.json. One group of tests talks to a dev server, the other to a fake
 * server whose answers are queued before the calls that use them up. The API service outlives a
 * Session, so credentials are cleared from it before a provider is built. A cookie is stored
 * without the sign-in waiting for it, so tests call settle() before they read it back or break the
 * secret store.
 */
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "support/async.h"
#include "support/dev_server_suite.h"
#include "support/fake_server.h"
#include "support/wait_until.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A secret store in memory whose deletes can be made to fail: silently, as the system store does
// when it is locked or gone, or with an exception.
class FlakySecretStore final : public SecretStore {
public:
    enum class Removal { works, ignored, throws };
    // Can be switched in the middle of a test. Reads and writes ignore it, so a test can still see
    // what a failed delete left behind.
    Removal removal = Removal::works;

    QCoro::Task<std::optional<QString>> read(QString key) override { co_return co_await m_memory.read(key); }
    QCoro::Task<void> write(QString key, QString value) override { co_await m_memory.write(key, value); }
    QCoro::Task<void> remove(QString key) override
    {
        // Thrown inside the coroutine, so it surfaces where the task is awaited and not at the
        // call itself.
        if (removal == Removal::throws)
            throw std::runtime_error("the secret store is locked");
        // With ignored the task finishes normally without deleting, so the caller gets no sign
        // that the key is still there.
        if (removal == Removal::works)
            co_await m_memory.remove(key);
    }

private:
    MemorySecretStore m_memory;
};

// One installation of the program with its own temporary directory, secrets and preferences. Two
// Sessions in one test share nothing on disk, but they do share the server and the API service.
class Session {
public:
    Session()
    {
        auto secrets = std::make_unique<FlakySecretStore>();
        // Taken before the move, because storage owns the store from then on. The pointer is good
        // for as long as storage lives.
        m_secrets = secrets.get();
        storage = std::make_unique<StorageService>(std::move(secrets), dir.filePath(QStringLiteral("prefs.json")));
        await(storage->init());
        // The API service still holds whatever the previous Session put there, and without this a
        // test could look signed in on another one's credentials.
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        auth = std::make_unique<AuthProvider>(*storage);
    }
    // The same stored state, as the next start of the program sees it.
    std::unique_ptr<AuthProvider> restart()
    {
        // Leaves auth null: after a restart, tests must use the returned provider. Destroying the
        // old one first means two providers never run side by side on the same storage.
        auth.reset();
        // Emptied as in a new process, so credentials found here after init() can only have come
        // from storage.
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        auto next = std::make_unique<AuthProvider>(*storage);
        await(next->init());
        return next;
    }
    // Asks the store directly instead of going through StorageService, so it shows what is really
    // kept.
    std::optional<QString> secret(const char *key) { return await(m_secrets->read(QString::fromLatin1(key))); }
    FlakySecretStore &secrets() { return *m_secrets; }
    // Gives an empty array if the file can't be opened. A check that some text is absent would
    // then pass for nothing, so pair it with one for text that must be there.
    QByteArray prefsFile() const
    {
        QFile f(dir.filePath(QStringLiteral("prefs.json")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order: auth goes before the storage it refers to, and
    // storage before the directory that holds its file.
    QTemporaryDir dir;
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<AuthProvider> auth;

private:
    FlakySecretStore *m_secrets = nullptr;
};

// Flushes storage writes that the cookie callback started without waiting.
void settle() { QCoreApplication::processEvents(); }

class AuthAgainstDevServer : public DevServerSuite {};

TEST_F(AuthAgainstDevServer, SignInKeepsCredentialsInTheSecretStoreOnly)
{
    Session s;
    QSignalSpy changed(s.auth.get(), &Notifier::changed);
    EXPECT_TRUE(await(s.auth->login(QStringLiteral("parent"), QStringLiteral("parent123"))));
    settle();
    EXPECT_EQ(s.auth->status(), AuthStatus::authenticated);
    EXPECT_EQ(s.auth->roleHome(), QStringLiteral("/parent"));
    EXPECT_EQ(s.auth->userKind().value_or(QString()), QStringLiteral("educational"));
    EXPECT_GE(changed.count(), 2);

    const std::optional<QString> token = s.secret("auth_token");
    const std::optional<QString> cookie = s.secret("session_cookie");
    // Fatal on purpose, since both optionals are dereferenced below.
    ASSERT_TRUE(token && cookie);
    EXPECT_TRUE(cookie->startsWith(QStringLiteral("corvane_session=")));
    const QByteArray prefs = s.prefsFile();
    EXPECT_FALSE(prefs.contains(token->toUtf8()));
    // Skips the 16 characters of "corvane_session=", so the search is for the secret value itself
    // and would find it stored under another name too.
    EXPECT_FALSE(prefs.contains(cookie->mid(16).toUtf8()));
    // These matches also prove that the file was read, which gives the two absence checks above
    // their meaning.
    EXPECT_TRUE(prefs.contains("\"user_id\":2"));
    EXPECT_TRUE(prefs.contains("\"language_code\":\"ru\""));
    EXPECT_TRUE(prefs.contains("\"user_role\":\"parent\""));
}

TEST_F(AuthAgainstDevServer, WrongPasswordShowsTheServerMessage)
{
    Session s;
    EXPECT_FALSE(await(s.auth->login(QStringLiteral("student"), QStringLiteral("nope"))));
    EXPECT_EQ(s.auth->status(), AuthStatus::unauthenticated);
    EXPECT_EQ(s.auth->error().value_or(QString()), QStringLiteral("Invalid username or password"));
    EXPECT_FALSE(s.auth->isLoading());
}

TEST_F(AuthAgainstDevServer, RegistrationSignsTheNewStudentIn)
{
    Session s;
    // 13 is the highest grade the form offers.
    RegisterRequest r{
        QStringLiteral("new@example.com"), QStringLiteral("Nia"),  13, QStringLiteral("ky"), QStringLiteral("Bek"),
        QStringLiteral("secret1"),         QStringLiteral("nia_b")};
    EXPECT_TRUE(await(s.auth->registerUser(r))) << s.auth->error().value_or(QString()).toStdString();
    EXPECT_TRUE(s.auth->isSignedIn());
    EXPECT_EQ(s.auth->user()->gradeLevel, 13);
    EXPECT_EQ(s.auth->roleHome(), QStringLiteral("/dashboard"));

    // Fresh storage but the same server, so the refusal of the same username has to come from the
    // server's accounts and not from anything saved locally.
    Session again;
    EXPECT_FALSE(await(again.auth->registerUser(r)));
    EXPECT_EQ(again.auth->error().value_or(QString()), QStringLiteral("Username already taken"));
}

TEST_F(AuthAgainstDevServer, RestoreConfirmsTheSavedSession)
{
    Session s;
    ASSERT_TRUE(await(s.auth->login(QStringLiteral("teacher"), QStringLiteral("teacher123"))));
    settle();
    auto restored = s.restart();
    EXPECT_EQ(restored->status(), AuthStatus::authenticated);
    EXPECT_EQ(restored->user()->username, QStringLiteral("teacher"));
    EXPECT_EQ(restored->roleHome(), QStringLiteral("/teacher"));
}

TEST_F(AuthAgainstDevServer, StaleCookieIsRenewedThroughTheToken)
{
    Session s;
    ASSERT_TRUE(await(s.auth->login(QStringLiteral("student"), QStringLiteral("student123"))));
    settle();
    // The stored cookie before it expires. The token is left valid, so it can earn a new cookie
    // without a password.
    const QString before = s.secret("session_cookie").value_or(QString());
    ASSERT_EQ(server->admin(QStringLiteral("expire-cookies")), 200);
    await(s.auth->checkAuthStatus());
    settle();
    EXPECT_EQ(s.auth->status(), AuthStatus::authenticated);
    const QString after = s.secret("session_cookie").value_or(QString());
    // Needed beside the next check: a cookie that was merely deleted would also differ from the
    // old one.
    EXPECT_FALSE(after.isEmpty());
    EXPECT_NE(after, before);
}

TEST_F(AuthAgainstDevServer, RestoreWithTheServerUnreachableSignsOutAndForgets)
{
    Session s;
    ASSERT_TRUE(await(s.auth->login(QStringLiteral("student"), QStringLiteral("student123"))));
    settle();
    // Changed only after sign-in has succeeded, so there are real credentials and a saved user to
    // forget.
    AppConfig::setServerOriginForTesting(QStringLiteral("http://127.0.0.1:9")); // nothing listens there
    auto restored = s.restart();
    EXPECT_EQ(restored->status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(restored->user().has_value());
    EXPECT_FALSE(s.secret("auth_token").has_value());
    EXPECT_FALSE(s.secret("session_cookie").has_value());
    EXPECT_FALSE(s.storage->getUserData().has_value());
    EXPECT_EQ(s.storage->getLanguage().value_or(QString()), QStringLiteral("en")); // kept
}

TEST_F(AuthAgainstDevServer, SignOutClearsSessionButKeepsPreferences)
{
    Session s;
    ASSERT_TRUE(await(s.auth->login(QStringLiteral("school"), QStringLiteral("school123"))));
    s.storage->setThemeMode(QStringLiteral("dark"));
    await(s.auth->logout());
    settle();
    EXPECT_EQ(s.auth->status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(apiService().token().has_value());
    EXPECT_FALSE(apiService().cookie().has_value());
    EXPECT_FALSE(s.secret("auth_token").has_value());
    EXPECT_FALSE(s.secret("session_cookie").has_value());
    EXPECT_EQ(s.storage->getThemeMode().value_or(QString()), QStringLiteral("dark"));
    EXPECT_EQ(s.storage->getLanguage().value_or(QString()), QStringLiteral("en"));
}

TEST_F(AuthAgainstDevServer, LanguageUpdateUsesTheAccountKindsAddress)
{
    // The password is the name plus "123", for example "student123". Each kind gets its own
    // Session, so the language saved by the first can't make the second pass.
    for (const char *who : {"student", "teacher"}) {
        Session s;
        const QString name = QString::fromLatin1(who);
        ASSERT_TRUE(await(s.auth->login(name, name + QStringLiteral("123"))));
        EXPECT_TRUE(await(s.auth->updateLanguage(QStringLiteral("ur")))) << who;
        EXPECT_EQ(s.auth->user()->languageCode, QStringLiteral("ur"));
        EXPECT_EQ(s.storage->getLanguage().value_or(QString()), QStringLiteral("ur"));
        EXPECT_FALSE(await(s.auth->updateLanguage(QStringLiteral("xx"))));
        EXPECT_EQ(s.auth->error().value_or(QString()), QStringLiteral("Unsupported language"));
    }
}

// Answers the dev server never gives, scripted on a fake server.
class AuthAgainstScriptedServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
    }
    FakeServer server;
};

TEST_F(AuthAgainstScriptedServer, LoginAnswerTable)
{
    // A user record decides the outcome, not the success flag: the second row signs in despite
    // "success": false. Without a user the server's message is shown, or "Login failed" if there
    // is none. A user without an id fails with the decoding error. An empty error column means no
    // error, as a null QString equals an empty one.
    const struct {
        QByteArray answer;
        bool signedIn;
        const char *error;
    } rows[] = {
        {R"({"success": true, "user": {"id": 5, "role": "student"}})", true, ""}, // no token: rests on the cookie
        {R"({"success": false, "user": {"id": 5}, "token": "t"})", true, ""},
        {R"({"success": false, "message": "Account locked"})", false, "Account locked"},
        {R"({"success": false})", false, "Login failed"},
        {R"({"user": {"username": "no id"}})", false, "key 'user_id' else 'id': expected integer, but it is missing"},
        {R"([1, 2])", false, "Login failed"},
    };
    for (const auto &r : rows) {
        // Rows share one server, so requests and answers left over from the previous row must not
        // count for this one.
        server.clear();
        server.enqueue(FakeServer::json(200, r.answer));
        Session s;
        EXPECT_EQ(await(s.auth->login(QStringLiteral(" u "), QStringLiteral(" p "))), r.signedIn)
            << r.answer.constData();
        EXPECT_EQ(s.auth->error().value_or(QString()), QString::fromUtf8(r.error)) << r.answer.constData();
        if (r.signedIn)
            EXPECT_EQ(s.auth->userKind().value_or(QString()), QStringLiteral("student"));
    }
    // Comes from the last row, but all rows send the same credentials. The spaces around " u " and
    // " p " must arrive untrimmed.
    const RecordedRequest &sent = server.requests().last();
    EXPECT_EQ(sent.body, R"({"username":" u ","password":" p ","device":"windows"})");
}

TEST_F(AuthAgainstScriptedServer, RegistrationAnswerTable)
{
    // Either a success flag or a user record is enough to go on to sign-in. A bare message counts
    // as a refusal and becomes the error text.
    const struct {
        QByteArray answer;
        int requests; // 2 when registration went on to sign in
        const char *error;
    } rows[] = {
        {R"({"success": true})", 2, ""},
        {R"({"user": {"id": 3}})", 2, ""},
        {R"({"success": false})", 1, "Registration failed"},
        {R"({"message": "Email taken"})", 1, "Email taken"},
    };
    for (const auto &r : rows) {
        server.clear();
        server.enqueue(FakeServer::json(200, r.answer));
        // Used only when registration goes on to sign in. In the refused rows it stays in the
        // queue, and the request count of 1 shows that nobody asked for it.
        server.enqueue(FakeServer::json(200, R"({"user": {"id": 3}, "token": "t"})"));
        Session s;
        RegisterRequest req{QStringLiteral("e@x"),     QStringLiteral("F"),    5, QStringLiteral("en"), QString(),
                            QStringLiteral("secret1"), QStringLiteral("user1")};
        await(s.auth->registerUser(req));
        EXPECT_EQ(server.requests().size(), r.requests) << r.answer.constData();
        EXPECT_EQ(s.auth->error().value_or(QString()), QString::fromUtf8(r.error)) << r.answer.constData();
    }
    // The first request of the last row, which is the registration itself. The null last name is
    // sent as an empty string, not left out.
    EXPECT_EQ(
        server.requests().first().body,
        R"({"username":"user1","email":"e@x","password":"secret1","first_name":"F","last_name":"","grade_level":5,"language_code":"en"})");
}

TEST_F(AuthAgainstScriptedServer, RestoreWithoutCredentialsNeverAsksTheServer)
{
    Session s;
    // A saved user alone is not a session: with neither token nor cookie there is nothing for the
    // server to confirm.
    s.storage->setUserData(QStringLiteral(R"({"user_id": 1})"));
    auto restored = s.restart();
    EXPECT_EQ(restored->status(), AuthStatus::unauthenticated);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AuthAgainstScriptedServer, CredentialsWithoutAUserAreForgottenNeverLoaded)
{
    using Removal = FlakySecretStore::Removal;
    const struct {
        bool token, cookie;
        Removal removalAtStart;
    } rows[] = {
        {true, true, Removal::works},  {true, false, Removal::works},
        {false, true, Removal::works}, {true, true, Removal::ignored}, // still there afterwards, but never sent
        {true, true, Removal::throws},
    };
    for (const auto &r : rows) {
        // Names the row in failure messages: token, cookie, then the removal mode as a number.
        // "100" is a token without a cookie and working deletes, "112" is both with deletes that
        // throw.
        const std::string row
            = std::to_string(r.token) + std::to_string(r.cookie) + std::to_string(int(r.removalAtStart));
        server.clear();
        Session s;
        // No user data is saved in any row, which is what makes these credentials orphans.
        if (r.token)
            await(s.storage->setAuthToken(QStringLiteral("orphan-token")));
        if (r.cookie)
            await(s.storage->setSessionCookie(QStringLiteral("corvane_session=orphan")));
        // Set after the writes and before the restart, so it is the clean-up during init() that
        // meets the failure. When deletes throw, init() must still finish signed out and not
        // loading.
        s.secrets().removal = r.removalAtStart;
        auto restored = s.restart();
        EXPECT_EQ(restored->status(), AuthStatus::unauthenticated) << row;
        EXPECT_FALSE(restored->isLoading()) << row;
        EXPECT_FALSE(apiService().token().has_value()) << row;
        EXPECT_FALSE(apiService().cookie().has_value()) << row;
        EXPECT_TRUE(server.requests().isEmpty()) << row;
        s.secrets().removal = Removal::works;
        const bool gone = r.removalAtStart == Removal::works;
        // Absent if the delete worked or if it was never stored. For both present with ignored
        // deletes, gone is false and the token must still be there.
        EXPECT_EQ(!s.secret("auth_token").has_value(), gone || !r.token) << row;
        EXPECT_EQ(!s.secret("session_cookie").has_value(), gone || !r.cookie) << row;
    }
}

TEST_F(AuthAgainstScriptedServer, SignOutWithAFailingSecretStoreDoesNotComeBackAtTheNextStart)
{
    for (auto failure : {FlakySecretStore::Removal::ignored, FlakySecretStore::Removal::throws}) {
        server.clear();
        ScriptedResponse signIn = FakeServer::json(200, R"({"user": {"id": 9}, "token": "kept-token"})");
        // Gives the session a cookie besides the token, so that sign-out has two secrets it fails
        // to delete.
        signIn.headers.append(QPair<QByteArray, QByteArray>("Set-Cookie", "corvane_session=kept-cookie; Path=/"));
        server.enqueue(signIn);
        Session s;
        ASSERT_TRUE(await(s.auth->login(QStringLiteral("u"), QStringLiteral("p"))));
        settle();
        s.secrets().removal = failure;
        await(s.auth->logout());
        EXPECT_TRUE(s.secret("auth_token").has_value()); // the store failed to forget it
        // The user record lives outside the secret store, so it goes even when the secrets stay.
        // That is what lets the next start recognise the leftover token as an orphan and drop it.
        EXPECT_FALSE(s.storage->getUserData().has_value());

        s.secrets().removal = FlakySecretStore::Removal::works;
        // Forgets the sign-in and sign-out traffic, so the check below counts only what the
        // restart sends.
        server.clear();
        auto restored = s.restart();
        EXPECT_EQ(restored->status(), AuthStatus::unauthenticated);
        EXPECT_FALSE(apiService().token().has_value());
        EXPECT_TRUE(server.requests().isEmpty());
        EXPECT_FALSE(s.secret("auth_token").has_value());
        EXPECT_FALSE(s.secret("session_cookie").has_value());
    }
}

TEST_F(AuthAgainstScriptedServer, UndecodableSavedUserEndsSignedOutWithAnError)
{
    Session s;
    await(s.storage->setAuthToken(QStringLiteral("t")));
    // Unlike a missing user, a record that can't be parsed must leave an error to show.
    s.storage->setUserData(QStringLiteral("{not json"));
    auto restored = s.restart();
    EXPECT_EQ(restored->status(), AuthStatus::unauthenticated);
    EXPECT_TRUE(restored->error().has_value());
    EXPECT_FALSE(apiService().token().has_value()); // kept on disk, but not sent without a user
    EXPECT_FALSE(restored->isLoading());
    EXPECT_TRUE(server.requests().isEmpty());
}

// An answer that left under one session and arrives under the next (A signed out, maybe B signed
// in) carries a renewed cookie of A's session: it must reach neither the requests nor the secret
// store of whoever is signed in now.
TEST_F(AuthAgainstScriptedServer, ALateAnswerNeverInstallsThePreviousSessionsCookie)
{
    const auto withCookie = [](ScriptedResponse r, const QByteArray &cookie) {
        r.headers.append(
            QPair<QByteArray, QByteArray>("Set-Cookie", "corvane_session=" + cookie + "; Path=/; HttpOnly"));
        return r;
    };
    for (const bool anotherSignsIn : {true, false}) {
        SCOPED_TRACE(anotherSignsIn ? "B signs in" : "nobody signs in");
        server.clear();
        // Answers are queued in the order the requests arrive: A signs in, the late request,
        // sign-out, B signs in, B's own request. When nobody signs in, the last two go unused.
        server.enqueue(withCookie(FakeServer::json(200, R"({"user": {"id": 1}, "token": "token-a"})"), "a1"));
        ScriptedResponse late = withCookie(FakeServer::json(200, R"({"success": true})"), "a2-renewed");
        // Must outlast the sign-out and B's sign-in, or the answer would arrive while A is still
        // signed in and the test would prove nothing.
        late.delayMs = 400;
        server.enqueue(late);
        server.enqueue(FakeServer::json(200, R"({"success": true})")); // sign-out
        server.enqueue(withCookie(FakeServer::json(200, R"({"user": {"id": 2}, "token": "token-b"})"), "b1"));
        server.enqueue(FakeServer::json(200, R"({"success": true})"));

        Session s;
        ASSERT_TRUE(await(s.auth->login(QStringLiteral("a"), QStringLiteral("p"))));
        bool lateArrived = false;
        // The captures live in the lambda object, not in the coroutine's frame, so it has to be a
        // named variable that outlives the task.
        auto request = [&]() -> QCoro::Task<void> {
            // Whether the late request succeeds or fails doesn't matter here. An exception let
            // through would skip the flag below and leave the test waiting.
            try {
                co_await apiService().get(AppConfig::coursesUrl());
            } catch (const std::exception &) {}
            lateArrived = true;
        };
        // The task starts running at once and is deliberately not awaited, so the request is under
        // way while the test signs A out.
        QCoro::Task<void> inFlight = request();
        // Two requests are A's sign-in and this one. Waiting for the second makes sure it left
        // with A's credentials and took the delayed answer, not the one meant for sign-out.
        ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));
        await(s.auth->logout());
        if (anotherSignsIn) {
            ASSERT_TRUE(await(s.auth->login(QStringLiteral("b"), QStringLiteral("p"))));
        }
        // Without this wait the checks below could pass simply because the old cookie had not
        // arrived yet.
        ASSERT_TRUE(waitUntil([&] { return lateArrived; }));
        settle();

        if (anotherSignsIn) {
            EXPECT_EQ(apiService().cookie().value_or(QString()), QStringLiteral("corvane_session=b1"));
            EXPECT_EQ(s.secret("session_cookie").value_or(QString()), QStringLiteral("corvane_session=b1"));
            // Looks at the headers actually sent, since the stored values alone don't show what
            // the next request carries.
            await(apiService().get(AppConfig::coursesUrl()));
            const RecordedRequest &next = server.requests().last();
            EXPECT_EQ(next.header("Cookie"), "corvane_session=b1");
            EXPECT_EQ(next.header("Authorization"), "Bearer token-b");
        } else {
            EXPECT_FALSE(apiService().cookie().has_value());
            EXPECT_FALSE(s.secret("session_cookie").has_value());
            // Nor does the next start bring A back.
            server.clear();
            EXPECT_EQ(s.restart()->status(), AuthStatus::unauthenticated);
        }
    }
}

} // namespace
