// Drives the real program against a running dev server and saves what it shows:
//   velmora_screenshots --origin http://127.0.0.1:PORT --out docs/screenshots [--review]
// --review adds every screen in Urdu and Persian, light and dark, for a person to look at.
// Each scene starts the program afresh with its own preferences and an in-memory secret store.
#include "app/root_window.h"
#include "app/router_view.h"
#include "app/velmora_app.h"
#include "core/config/app_config.h"
#include "core/router/router.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/widgets/adaptive_scaffold.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/text_field.h"
#include "features/auth/screens/register_screen.h"
#include "features/splash/screens/splash_screen.h"
#include "scene_base.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

using namespace shots;

QString g_out;

struct Scene : SceneBase {
    using SceneBase::SceneBase;

    // The caller gives the password, unlike a scheme derived from the name. A failed login prints
    // the error text, or nothing after the colon when there is none, and the scene continues to
    // the role home.
    void signIn(const char *user, const char *password)
    {
        const bool ok = run(app->auth()->login(QString::fromLatin1(user), QString::fromLatin1(password)));
        if (!ok)
            std::fprintf(stderr, "sign-in as %s failed: %s\n", user,
                         qUtf8Printable(app->auth()->error().value_or(QString())));
        app->router()->go(app->auth()->roleHome());
        pump(400);
    }

    // Lets names joined from parts, such as "shell_" + lang + "_wide", be passed directly. The
    // temporary array lives until the call returns, so the pointer handed on stays valid; plain
    // literals pick the other overload.
    void save(const QByteArray &name) { save(name.constData()); }

    void save(const char *name)
    {
        pump(350); // let entrance animations finish
        const QString path = g_out + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
        grabTo(path);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    VelmoraApp::prepare(qapp);
    if (!readArguments("velmora_screenshots", g_out))
        return 2;
    // Set once, before the first scene, so that no scene spends its pumped time waiting on the
    // splash screen.
    SplashScreen::setDelays(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    // All three share a height of 820, so a resize between them changes only the width.
    const QSize wide(1280, 820), narrow(600, 820), smallest(380, 820);
    const bool review = QCoreApplication::arguments().contains(QStringLiteral("--review"));

    {
        Scene s("en", "light", wide);
        // No sign-in comes first, so the scene is caught at the screen the program opens for a
        // signed-out user.
        s.save("signin_light");
    }
    {
        Scene s("en", "dark", wide);
        s.save("signin_dark");
    }
    {
        Scene s("fa", "light", wide);
        s.save("signin_fa");
    }
    {
        Scene s("en", "light", QSize(1000, 900));
        s.app->router()->go(u"/register");
        pump(300);
        if (auto *reg = s.find<RegisterScreen>()) {
            // Each value is there to be refused: a two-letter username, an email without an @, a
            // short password, and a confirmation one character longer than the password. All four
            // are set before submit(), which brings up the messages for the shot.
            reg->field("username")->setText(QStringLiteral("ab"));
            reg->field("email")->setText(QStringLiteral("student.example.com"));
            reg->field("password")->setText(QStringLiteral("12345"));
            reg->field("confirm")->setText(QStringLiteral("123456"));
            reg->submit();
        }
        s.save("register_validation");
    }
    {
        Scene s("en", "light", wide);
        s.signIn("student", "student123");
        s.save("student_wide");
        s.app->window()->resize(narrow);
        s.save("student_narrow");
        s.app->router()->go(u"/more");
        s.save("more_narrow");
        s.app->window()->resize(wide);
        // The scene was left narrow on the More page; size and page are both put back so the
        // dialog opens over the wide dashboard.
        s.app->router()->go(u"/dashboard");
        pump(200);
        if (auto *shell = s.find<AdaptiveScaffold>())
            shell->confirmLogout();
        s.save("signout_dialog");
    }
    {
        Scene s("en", "dark", wide);
        s.signIn("student", "student123");
        s.app->router()->go(u"/more/exams");
        s.save("student_wide_dark");
    }
    {
        Scene s("ur", "light", wide);
        s.signIn("student", "student123");
        s.save("student_wide_ur");
    }
    // The right-to-left languages, each in its own script's face: the shell and the More page,
    // wide and at the narrowest window.
    for (const char *language : {"ur", "fa"}) {
        // A byte array rather than the bare pointer, since two C strings cannot be joined with +.
        const QByteArray lang(language);
        Scene s(language, "light", wide);
        s.signIn("student", "student123");
        s.save("shell_" + lang + "_wide");
        s.app->router()->go(u"/more");
        s.save("more_" + lang + "_wide");
        // The More page is already open, so one resize gives its narrow shot, and the dashboard
        // then follows at the same width.
        s.app->window()->resize(smallest);
        s.save("more_" + lang + "_narrow");
        s.app->router()->go(u"/dashboard");
        s.save("shell_" + lang + "_narrow");
    }
    if (review) {
        // Switching languages while the program runs: the faces and line heights follow.
        {
            Scene s("en", "light", wide);
            s.signIn("student", "student123");
            // Runs to its end before the save, in the same signed-in program. The second switch
            // below starts from Urdu, so the pair covers left-to-right to right-to-left and then
            // one right-to-left language to another.
            run(s.app->settings()->setLanguage(QStringLiteral("ur")));
            s.save("review_switch_en_to_ur_shell");
            run(s.app->settings()->setLanguage(QStringLiteral("fa")));
            s.app->router()->go(u"/more");
            s.save("review_switch_ur_to_fa_more");
        }
        // Every screen in both right-to-left languages and both themes, to look at (not kept).
        for (const char *language : {"ur", "fa"}) {
            for (const char *theme : {"light", "dark"}) {
                // "ur" with "dark" gives review_ur_dark_, so the first file is
                // review_ur_dark_signin.png. Each of the four pairs saves 12 shots, 48 in all, and
                // the tag keeps them from overwriting one another.
                const QByteArray tag = QByteArray("review_") + language + '_' + theme + '_';
                {
                    Scene s(language, theme, wide);
                    s.save(tag + "signin");
                    s.app->window()->resize(smallest);
                    s.save(tag + "signin_narrow");
                    s.app->window()->resize(wide);
                    s.app->router()->go(u"/register");
                    s.save(tag + "register");
                    // Leaves the register page, so that signing in starts from the login page, and
                    // gives the change time to settle.
                    s.app->router()->go(u"/login");
                    pump(200);
                    s.signIn("student", "student123");
                    s.save(tag + "shell_wide");
                    s.app->router()->go(u"/more");
                    s.save(tag + "more_wide");
                    s.app->router()->go(u"/more/exams");
                    s.save(tag + "exams_wide");
                    s.app->router()->go(u"/global-test");
                    s.save(tag + "pushed_page_wide");
                    s.app->window()->resize(smallest);
                    s.app->router()->go(u"/more");
                    s.save(tag + "more_narrow");
                    s.app->router()->go(u"/dashboard");
                    s.save(tag + "shell_narrow");
                    s.app->window()->resize(wide);
                    // Comes last in this scene because the dialog stays open over the page. If no
                    // shell is found, the shot simply shows the dashboard.
                    if (auto *shell = s.find<AdaptiveScaffold>())
                        shell->confirmLogout();
                    s.save(tag + "signout_dialog");
                }
                // The student scene's inner block has ended, so its program is gone before the
                // teacher's starts.
                Scene t(language, theme, wide);
                t.signIn("teacher", "teacher123");
                t.save(tag + "teacher_wide");
                t.app->window()->resize(smallest);
                t.save(tag + "teacher_narrow");
            }
        }
    }
    {
        Scene s("en", "light", wide);
        s.signIn("teacher", "teacher123");
        s.save("teacher_wide");
        s.app->window()->resize(narrow);
        // The narrow shot shows the messages page, not the home page of the wide one; the review
        // shots of the teacher keep the home page at both widths.
        s.app->router()->go(u"/teacher/messages");
        s.save("teacher_narrow");
    }
    {
        Scene s("en", "light", wide);
        // A path meant to match no route, opened without signing in, to show the page the router
        // falls back to.
        s.app->router()->go(u"/nowhere");
        s.save("not_found");
    }
    // Reached whatever the scenes printed, so a failed sign-in shows on stderr and not in the exit
    // code.
    return 0;
}
