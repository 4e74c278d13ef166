// Two students on one computer: everything the first one left in the program (drafts, search text
// and filters, the dashboard, files made for them, the live channel, the web view's cookies) is gone
// before the second one signs in, and a change of user id without a sign-out starts afresh too.
#include "core/config/app_config.h"
#include "core/models/dashboard_model.h"
#include "core/services/api_service.h"
#include "core/services/chat_socket_service.h"
#include "core/state/session_scope.h"
#include "features/catalogue/providers/topics_provider.h"
#include "features/courses/providers/courses_provider.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/messages/providers/chat_provider.h"
#include "features/profile/providers/profile_provider.h"
#include "support/signed_in_session.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

const QByteArray kSecondStudentJson
    = R"({"user_id":2,"username":"bakyt","email":"b@example.com","first_name":"Bakyt","last_name":"Osmonov",)"
      R"("grade_level":7,"language_code":"en","role":"student","created_at":"2024-04-01T10:00:00Z"})";

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What the first student leaves behind, kept as guarded pointers to check that it dies.
struct Trace {
    QPointer<ChatProvider> chat;
    QPointer<TopicsProvider> topics;
    QPointer<DashboardProvider> dashboard;
    QPointer<CoursesProvider> courses;
    QPointer<ProfileProvider> profile;
    QPointer<SessionScope> scope;
    QString pastedFile;
};

Trace fillEveryArea()
{
    Trace t;
    t.scope = SessionScope::current();
    t.chat = provider<ChatProvider>();
    t.chat->setDraft(7, QStringLiteral("A's unsent draft"));
    t.topics = provider<TopicsProvider>();
    t.topics->setSearchQuery(QStringLiteral("quadratic"));
    t.topics->setFilters({.difficulty = 2, .grade = 8, .type = QStringLiteral("algebra")});
    t.dashboard = provider<DashboardProvider>();
    DashboardSummary summary;
    summary.currentTopics.append(Topic{});
    t.dashboard->setSummary(summary);
    t.courses = provider<CoursesProvider>();
    t.profile = provider<ProfileProvider>();
    t.pastedFile = t.scope->cacheDir() + QStringLiteral("/pasted.png");
    QFile f(t.pastedFile);
    f.open(QIODevice::WriteOnly);
    f.write("png");
    return t;
}

void expectFresh()
{
    ASSERT_NE(provider<ChatProvider>(), nullptr);
    EXPECT_TRUE(provider<ChatProvider>()->draft(7).isEmpty());
    EXPECT_TRUE(provider<ChatProvider>()->conversations().isEmpty());
    EXPECT_EQ(provider<ChatProvider>()->totalUnread(), 0);
    EXPECT_TRUE(provider<TopicsProvider>()->searchQuery().isEmpty());
    EXPECT_FALSE(provider<TopicsProvider>()->hasFilter());
    EXPECT_FALSE(provider<DashboardProvider>()->summary().has_value());
    EXPECT_FALSE(provider<DashboardProvider>()->progressAnalysis().has_value());
}

void expectGone(const Trace &a)
{
    settle();
    EXPECT_TRUE(a.chat.isNull());
    EXPECT_TRUE(a.topics.isNull());
    EXPECT_TRUE(a.dashboard.isNull());
    EXPECT_TRUE(a.courses.isNull());
    EXPECT_TRUE(a.profile.isNull());
    EXPECT_TRUE(a.scope.isNull());
    EXPECT_FALSE(QFile::exists(a.pastedFile));
    EXPECT_FALSE(QDir(QFileInfo(a.pastedFile).absolutePath()).exists());
}

} // namespace

TEST(SessionScope, NothingOfOneStudentReachesTheNextAfterSignOut)
{
    SignedInSession s;
    // Hooks stay registered for the whole process, as the web module's does.
    static int webCookieClears = 0;
    webCookieClears = 0;
    SessionScope::addEndHook([] { ++webCookieClears; });

    EXPECT_EQ(provider<ChatProvider>(), nullptr) << "nobody is signed in yet";
    ASSERT_TRUE(s.signIn(kStudentJson));
    ASSERT_NE(SessionScope::current(), nullptr);
    EXPECT_EQ(SessionScope::current()->userId(), 1);
    const Trace a = fillEveryArea();
    EXPECT_EQ(provider<ChatProvider>(), a.chat.data()) << "one instance per session";

    s.answer(R"({"success":true})");
    await(s.auth->logout());
    // Signed out: no provider of the user is handed out, the user's files are gone at once.
    EXPECT_EQ(SessionScope::current(), nullptr);
    EXPECT_EQ(provider<ChatProvider>(), nullptr);
    EXPECT_EQ(provider<TopicsProvider>(), nullptr);
    EXPECT_FALSE(QFile::exists(a.pastedFile));
    EXPECT_EQ(webCookieClears, 1);
    EXPECT_FALSE(chatSocketService().isConnected());
    expectGone(a);

    ASSERT_TRUE(s.signIn(kSecondStudentJson));
    EXPECT_EQ(SessionScope::current()->userId(), 2);
    expectFresh();
    // The second student's analysis fails to load: nothing of the first one's shows instead.
    s.answer(R"({"success":false,"message":"down"})", 500);
    await(provider<DashboardProvider>()->loadProgressAnalysis());
    EXPECT_FALSE(provider<DashboardProvider>()->progressAnalysis().has_value());
}

TEST(SessionScope, AnotherUserIdWithoutSignOutStartsAFreshScope)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    const Trace a = fillEveryArea();

    // The server answers a refresh of the session with another user's record.
    const vjson::Value b = vjson::parse(kSecondStudentJson.toStdString());
    s.auth->updateUserFromResponse(b.get_object());
    EXPECT_EQ(SessionScope::current()->userId(), 2);
    expectFresh();
    expectGone(a);

    // The same user's record again keeps the scope and what is in it.
    provider<TopicsProvider>()->setSearchQuery(QStringLiteral("angles"));
    s.auth->updateUserFromResponse(b.get_object());
    EXPECT_EQ(provider<TopicsProvider>()->searchQuery(), QStringLiteral("angles"));
}

// A session the server refused is not the user leaving: the drafts wait, in memory, for the same
// user's next sign-in. Signing out by hand takes them away, and so does another user signing in,
// for good (the first user signing in after that finds nothing either).
TEST(SessionScope, DraftsOutliveARefusedSessionForTheSameUserOnly)
{
    SignedInSession s;
    const auto refuse = [&] {
        s.server->clear();
        s.answer(R"({"message":"Not authenticated"})", 401);
        EXPECT_THROW(await(apiService().get(AppConfig::coursesUrl())), ApiException);
        ASSERT_TRUE(waitUntil([&] { return !s.auth->isSignedIn(); }));
    };
    const auto signOut = [&] {
        s.server->clear();
        s.answer(R"({"success":true})");
        await(s.auth->logout());
    };
    const struct {
        const char *name;
        std::function<void()> end;
        const QByteArray *next;
        bool draftKept;
    } rows[] = {
        {"refused, the same user again", refuse, &kStudentJson, true},
        {"refused, another user", refuse, &kSecondStudentJson, false},
        {"signed out by hand", signOut, &kStudentJson, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(s.signIn(kStudentJson));
        provider<ChatProvider>()->setDraft(7, QStringLiteral("A's unsent draft"));
        r.end();
        ASSERT_TRUE(s.signIn(*r.next));
        EXPECT_EQ(provider<ChatProvider>()->draft(7).isEmpty(), !r.draftKept);
        if (r.next != &kStudentJson) {
            // Nothing of A waits for A's return either.
            refuse();
            ASSERT_TRUE(s.signIn(kStudentJson));
            EXPECT_TRUE(provider<ChatProvider>()->draft(7).isEmpty());
        }
        signOut();
    }
}

TEST(SessionScope, ObjectsOfTheComputerStayAcrossUsers)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    await(s.settings->setThemeMode(ThemeMode::dark));
    s.answer(R"({"success":true})");
    await(s.auth->logout());
    ASSERT_TRUE(s.signIn(kSecondStudentJson));
    EXPECT_EQ(provider<SettingsProvider>(), s.settings.get());
    EXPECT_EQ(provider<AuthProvider>(), s.auth.get());
    EXPECT_EQ(s.settings->themeMode(), ThemeMode::dark);
}
