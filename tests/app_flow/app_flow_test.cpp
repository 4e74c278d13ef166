// The whole program against the dev server: start-up, splash, sign-in for each role, the shells,
// sign-out, and the bad locations and values a user or a damaged file can bring.
#include "app/root_window.h"
#include "app/router_view.h"
#include "app/simple_pages.h"
#include "app/velmora_app.h"
#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"
#include "core/widgets/adaptive_scaffold.h"
#include "core/widgets/app_title_bar.h"
#include "core/widgets/dialog.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/material_button.h"
#include "core/widgets/text_field.h"
#include "features/auth/screens/login_screen.h"
#include "features/auth/widgets/auth_extras.h"
#include "features/auth/widgets/auth_page_frame.h"
#include "features/catalogue/providers/topics_provider.h"
#include "features/catalogue/screens/topic_browser_screen.h"
#include "features/courses/screens/course_detail_screen.h"
#include "features/main/screens/main_screen.h"
#include "features/messages/providers/chat_provider.h"
#include "features/splash/screens/splash_screen.h"
#include "support/async.h"
#include "support/dev_server.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Plays a user's way through the complete program against one dev server shared by the whole
// suite. Each test calls start() with chosen preferences and an empty secret store, usually signs
// in through the real form, then checks the router's location, the widgets in the window and the
// providers' state. Since navigation and requests finish in later turns of the event loop, steps
// that depend on them poll with waitUntil before the next pointer is used. The server keeps
// running between tests while the app is rebuilt, so SetUp clears the API client's credentials.
class AppFlow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new DevServer;
        // If the server does not start, its own output becomes the failure message.
        ASSERT_TRUE(server->start()) << server->output().toStdString();
        SplashScreen::setDelays(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        // The client is pointed at the running server before a test creates the app, so start-up
        // requests already go there.
        AppConfig::setServerOriginForTesting(server->origin());
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
    }

    // Starts the program with the given preferences (JSON text) and an empty secret store.
    void start(const QByteArray &prefs = "{}")
    {
        // The path is the same on every call, so a second start() in one test overwrites the
        // preferences left by the first.
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(prefs);
        f.close();
        // The new app is constructed before the assignment destroys the old one, so both exist for
        // a moment when a test calls start() again.
        app = std::make_unique<VelmoraApp>();
        await(app->start(std::make_unique<StorageService>(std::make_unique<MemorySecretStore>(), path)));
    }
    QString location() const { return app->router()->location(); }
    template<typename W>
    W *find() const
    {
        return app->window()->findChild<W *>();
    }
    // Asks the router view for the page on show. find() searches the whole window and could also
    // return a page kept beneath a pushed one.
    QWidget *page() const { return app->window()->findChild<RouterView *>()->currentPage(); }

    void signInThroughTheForm(const QString &user, const QString &password)
    {
        ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/login") && find<LoginScreen>(); }));
        auto *login = find<LoginScreen>();
        // The name is padded on purpose: "student" is typed as "  student " and must still sign
        // in. The password goes in exactly as given.
        login->usernameField()->setText(QStringLiteral("  ") + user + QStringLiteral(" "));
        login->passwordField()->setText(password);
        // Returns without waiting for the outcome, because one caller expects the sign-in to fail;
        // callers wait for the location or the error themselves.
        QTest::mouseClick(login->submitButton(), Qt::LeftButton);
    }

    static DevServer *server;
    // Declared before the app so that it is destroyed after it, while the preferences file is
    // still in place.
    QTemporaryDir dir;
    std::unique_ptr<VelmoraApp> app;
};
DevServer *AppFlow::server = nullptr;

TEST_F(AppFlow, FirstStartShowsTheSplashThenSignInInEnglish)
{
    start();
    EXPECT_EQ(location(), QStringLiteral("/splash"));
    EXPECT_TRUE(qobject_cast<SplashScreen *>(page()));
    // With "{}" as preferences nothing is saved, so the theme and the language below show the
    // defaults.
    EXPECT_EQ(app->settings()->themeMode(), ThemeMode::system);
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/login"); }));
    EXPECT_EQ(app->settings()->languageCode(), QStringLiteral("en"));
    EXPECT_EQ(find<LoginScreen>()->submitButton()->text(), QStringLiteral("Login"));
    // The caption is over this page as over every other.
    EXPECT_TRUE(app->window()->controls()->isVisible());
}

TEST_F(AppFlow, SavedRussianShowsInTheVeryFirstFrameAndLegacyAddressGoes)
{
    start(R"({"language_code": "ru", "base_url": "https://old.example.com"})");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    // Checked straight after start(), so the old key has to be dropped during start-up and not at
    // some later save.
    EXPECT_FALSE(app->storage()->prefs().values().contains("base_url"));
    ASSERT_TRUE(waitUntil([&] { return find<LoginScreen>() != nullptr; }));
    EXPECT_EQ(find<LoginScreen>()->submitButton()->text(), QStringLiteral("Войти"));
}

TEST_F(AppFlow, EachRoleLandsOnItsHomeAndSignsOutToSignIn)
{
    const struct {
        const char *user;
        const char *home;
    } rows[] = {{"student", "/dashboard"}, {"parent", "/parent"}, {"teacher", "/teacher"}, {"school", "/school"}};
    for (const auto &r : rows) {
        // Each role gets a new program with empty preferences and secrets, so nothing saved for
        // the previous role can decide where this one lands.
        start();
        const QString user = QString::fromLatin1(r.user);
        // The passwords follow the user names: "parent" signs in with "parent123".
        signInThroughTheForm(user, user + QStringLiteral("123"));
        ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String(r.home); }))
            << r.user << " at " << location().toStdString();
        auto *shell = find<AdaptiveScaffold>();
        ASSERT_NE(shell, nullptr);
        // Comparing two booleans checks both directions: the student must get a MainScreen, and
        // the other three roles must get a shell that is not one.
        EXPECT_EQ(bool(qobject_cast<MainScreen *>(shell)), user == QLatin1String("student"));

        shell->confirmLogout();
        Dialog *dialog = nullptr;
        // The assignment inside the condition keeps the dialog found by the last poll, ready for
        // the click.
        ASSERT_TRUE(waitUntil([&] { return (dialog = find<Dialog>()) != nullptr; }));
        QTest::mouseClick(dialog->actionButton(1), Qt::LeftButton); // "Logout"
        ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/login"); })) << r.user;
        EXPECT_FALSE(app->auth()->isSignedIn());
    }
}

// One computer, two students: the second finds nothing of the first in any screen or state.
TEST_F(AppFlow, TheNextStudentOnTheSameComputerFindsNothingOfTheFirst)
{
    start();
    signInThroughTheForm(QStringLiteral("student"), QStringLiteral("student123"));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/dashboard"); }));
    app->router()->go(QStringLiteral("/browse-topics"));
    TopicBrowserScreen *browser = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (browser = find<TopicBrowserScreen>()) != nullptr; }));
    // Traces are left in two kinds of place, a widget's text here and a provider's draft below,
    // since either could survive a sign-out on its own.
    browser->searchField()->setText(QStringLiteral("quadratic"));
    ASSERT_NE(provider<ChatProvider>(), nullptr);
    provider<ChatProvider>()->setDraft(1, QStringLiteral("first student's draft"));
    // A QPointer turns null when its object is deleted, which a plain pointer could not show.
    const QPointer<ChatProvider> firstChat = provider<ChatProvider>();

    find<AdaptiveScaffold>()->confirmLogout();
    Dialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = find<Dialog>()) != nullptr; }));
    QTest::mouseClick(dialog->actionButton(1), Qt::LeftButton); // "Logout"
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/login"); }));
    // Waited for separately, because reaching the sign-in page does not prove that the old state
    // has been deleted yet.
    ASSERT_TRUE(waitUntil([&] { return firstChat.isNull(); })) << "the first student's state is deleted";

    RegisterRequest second;
    // The time in milliseconds makes the name new on each run, so registration does not meet a
    // name that is already taken.
    second.username = QStringLiteral("second%1").arg(QDateTime::currentMSecsSinceEpoch());
    second.password = QStringLiteral("second123");
    second.email = second.username + QStringLiteral("@example.com");
    second.firstName = QStringLiteral("Second");
    second.lastName = QStringLiteral("Student");
    second.gradeLevel = 8;
    second.languageCode = QStringLiteral("en");
    // Registering also signs the new user in: the dashboard is expected next without going through
    // the form.
    ASSERT_TRUE(await(app->auth()->registerUser(second)));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/dashboard"); }));
    app->router()->go(QStringLiteral("/browse-topics"));
    // Each poll overwrites the pointer, so the first student's screen is not touched again through
    // it.
    ASSERT_TRUE(waitUntil([&] { return (browser = find<TopicBrowserScreen>()) != nullptr; }));
    EXPECT_TRUE(browser->searchField()->text().isEmpty());
    EXPECT_TRUE(provider<TopicsProvider>()->searchQuery().isEmpty());
    // Uses the same conversation id, 1, that the first student's draft was stored under; another
    // id would be empty in any case.
    EXPECT_TRUE(provider<ChatProvider>()->draft(1).isEmpty());
    // The search covers hidden fields as well, so a page kept alive out of sight would be found
    // too.
    for (TextField *field : app->window()->findChildren<TextField *>())
        EXPECT_FALSE(field->text().contains(QStringLiteral("quadratic")));
}

TEST_F(AppFlow, CancellingSignOutKeepsTheSession)
{
    start();
    signInThroughTheForm(QStringLiteral("student"), QStringLiteral("student123"));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/dashboard"); }));
    auto *shell = find<AdaptiveScaffold>();
    // The spy is attached before the dialog opens, so no signal can slip past it.
    QSignalSpy signOut(shell, &AdaptiveScaffold::signOutRequested);
    shell->confirmLogout();
    Dialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = find<Dialog>()) != nullptr; }));
    // Closing may hide the dialog or delete it; the QPointer lets the wait below accept either
    // without touching a dead object.
    QPointer<Dialog> open(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The answer is given when the dialog goes: from then on a sign-out would have been asked for.
    ASSERT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
    // One more round of events gives a queued sign-out the chance to arrive before the count is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(signOut.count(), 0);
    EXPECT_EQ(location(), QStringLiteral("/dashboard"));
    EXPECT_TRUE(app->auth()->isSignedIn());
}

TEST_F(AppFlow, FailedSignInKeepsWhatWasTypedAndShowsTheError)
{
    start();
    signInThroughTheForm(QStringLiteral("student"), QStringLiteral("wrong-password"));
    auto *login = find<LoginScreen>();
    ASSERT_TRUE(waitUntil([&] { return login->errorBox()->isVisible(); }));
    EXPECT_EQ(login->errorBox()->text(), QStringLiteral("Invalid username or password"));
    EXPECT_EQ(login->passwordField()->text(), QStringLiteral("wrong-password"));
    // The padding typed by the helper is still there: the field keeps the raw text even though a
    // padded name is accepted at sign-in.
    EXPECT_EQ(login->usernameField()->text(), QStringLiteral("  student "));
    EXPECT_EQ(location(), QStringLiteral("/login"));
}

TEST_F(AppFlow, BadLocationsAndSavedValuesNeverBreakThePage)
{
    // Neither value is one the program supports. The theme falls back to the system mode, while
    // the language code is kept as saved and only the texts fall back to English.
    start(R"({"language_code": "xx", "theme_mode": "sepia"})");
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/login"); }));
    EXPECT_EQ(app->settings()->themeMode(), ThemeMode::system);
    EXPECT_EQ(find<AuthLanguagePicker>()->text(), QStringLiteral("xx"));
    EXPECT_EQ(find<LoginScreen>()->submitButton()->text(), QStringLiteral("Login")); // English texts

    signInThroughTheForm(QStringLiteral("student"), QStringLiteral("student123"));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/dashboard"); }));
    // The first matches no page; the other two have ids that are not whole numbers. "12x" would
    // get through a parser that stops after the leading digits.
    for (const char *bad : {"/nowhere", "/course/abc", "/topic/12x"}) {
        app->router()->go(QString::fromLatin1(bad));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<NotFoundPage *>(page()) != nullptr; })) << bad;
    }
    // A well-formed id must still open its page after the bad ones, which shows that the router
    // has not been left stuck.
    app->router()->go(u"/course/7");
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CourseDetailScreen *>(page()) != nullptr; }));
}

TEST_F(AppFlow, PushedPageReturnsOnBack)
{
    start();
    signInThroughTheForm(QStringLiteral("student"), QStringLiteral("student123"));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/dashboard"); }));
    app->router()->go(u"/more");
    // Remembers this very page, so that the check after going back can tell the kept page from a
    // rebuilt one.
    QPointer<QWidget> more = page();
    // The result of push() goes to an empty callback instead of being awaited, so the test can
    // carry on while the pushed page is open.
    QCoro::connect(app->router()->push(QStringLiteral("/global-test")), app->router(), [](const QVariant &) {});
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/global-test"); }));
    QTest::keyClick(app->window(), Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/more"); }));
    EXPECT_EQ(page(), more.data()); // the page below was kept as it was

    // The mouse's back button works too, over any widget of the page.
    QCoro::connect(app->router()->push(QStringLiteral("/global-test")), app->router(), [](const QVariant &) {});
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/global-test"); }));
    // Takes the widget at the middle of the page, 20 pixels from the top, or the page itself when
    // no child lies there. Pressing on a child shows that the back button is noticed wherever the
    // pointer is.
    QWidget *inside = page()->childAt(page()->width() / 2, 20) ? page()->childAt(page()->width() / 2, 20) : page();
    // Only a press is sent, without a release, so going back has to happen on the press.
    QTest::mousePress(inside, Qt::BackButton);
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/more"); }));
}

TEST_F(AppFlow, LanguageChangeAppliesToTheOpenWindowAtOnce)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return find<LoginScreen>() != nullptr; }));
    auto *login = find<LoginScreen>();
    login->usernameField()->setText(QStringLiteral("typed"));
    EXPECT_EQ(login->submitButton()->text(), QStringLiteral("Login"));
    // Awaited, so the checks that follow can read the window directly without polling.
    await(app->settings()->setLanguage(QStringLiteral("fa")));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(find<LoginScreen>(), login); // the same page: nothing typed is lost
    EXPECT_EQ(login->usernameField()->text(), QStringLiteral("typed"));
    // The expected text is read from the translations instead of being copied here, so rewording
    // it does not break the test.
    const QString persian = AppLocalizations(QStringLiteral("fa")).get(u"login");
    ASSERT_NE(persian, QStringLiteral("Login")); // the key has a Persian text of its own
    EXPECT_EQ(login->submitButton()->text(), persian);
    // Switching back must restore the direction as well as the texts. The layout direction belongs
    // to the whole application, so this also leaves it left to right for later tests.
    await(app->settings()->setLanguage(QStringLiteral("en")));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(login->submitButton()->text(), QStringLiteral("Login"));
}

} // namespace
