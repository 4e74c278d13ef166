// Saves the account screens, the role homes and the reports as the real program shows them
// against a running dev server:
//   velmora_account_shots --origin http://127.0.0.1:PORT --out docs/screenshots
// (scripts/screenshots.sh starts a server; run this the same way with its origin).
#include "app/root_window.h"
#include "app/velmora_app.h"
#include "core/config/app_config.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/widgets/text_field.h"
#include "features/profile/screens/profile_screen.h"
#include "features/reports/screens/report_run_screen.h"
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

// Handed to readArguments before the first scene and read by Scene::save as the folder part of
// each path, so that call has to stay ahead of all saves.
QString g_out;

// Holds one run of the program for as long as its block in main lasts: login, page and window size
// carry over from step to step, and the scene is destroyed before the next one is built.
struct Scene : SceneBase {
    using SceneBase::SceneBase;

    void signIn(const char *user)
    {
        const QString name = QString::fromLatin1(user);
        // Passwords follow the user name plus a common suffix. "school2" is the exception: it
        // takes the base "school", so both school accounts get the same password. An account that
        // breaks the pattern needs its own case here.
        const QString password
            = (name == QLatin1String("school2") ? QStringLiteral("school") : name) + QStringLiteral("123");
        if (!run(app->auth()->login(name, password)))
            std::fprintf(stderr, "sign-in as %s failed\n", user);
        // Asked for after the login attempt, so that the home page fits the account just signed
        // in. A refused login is printed and the scene still goes on.
        app->router()->go(app->auth()->roleHome());
        pump(500);
    }

    void go(const QString &location)
    {
        app->router()->go(location);
        pump(600);
    }

    // The name is only the stem: "profile" becomes account_profile.png in the output folder. After
    // go() the page gets 600 from there and 400 here, 1000 in all, before the grab; a bare resize
    // gets just the 400.
    void save(const QByteArray &name)
    {
        pump(400);
        const QString path = g_out + QStringLiteral("/account_") + QString::fromLatin1(name) + QStringLiteral(".png");
        grabTo(path);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    VelmoraApp::prepare(qapp);
    if (!readArguments("velmora_account_shots", g_out))
        return 2;
    SplashScreen::setDelays(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    const QSize wide(1280, 820), narrow(380, 820);

    {
        Scene s("en", "light", wide);
        s.signIn("student");
        s.go(routes::profile());
        s.save("profile");
        if (auto *profile = s.find<ProfileScreen>()) {
            profile->setEditing(true);
            profile->firstNameField()->setText(QString());
            // The text is emptied first so that validate() judges an empty first name. With
            // profile as context in this same thread, the lambda runs at once, before the save.
            QMetaObject::invokeMethod(profile, [profile] { profile->firstNameField()->validate(); });
        }
        s.save("profile_edit");
        s.go(routes::settings());
        s.save("settings");
        s.go(routes::requests());
        s.save("requests");
        s.app->window()->resize(narrow);
        s.save("requests_narrow");
        // The window keeps its size between pages, so without this the report shots would be
        // narrow too.
        s.app->window()->resize(wide);
        s.go(routes::reports());
        s.save("reports");
        // Started without waiting for its result, because the steps below need the report page
        // open.
        startDetached(s.app->router()->push(routes::reportRun(u"student", 1, u"My progress by topic")), s.app->router(),
                      QStringLiteral("report"));
        pump(300);
        if (auto *report = s.find<ReportRunScreen>()) {
            // The report runs only once its definition has loaded, and the shot follows the
            // finished run.
            waitUntil([&] { return !report->isLoadingDefinition(); });
            run(report->run());
        }
        s.save("report_run");
    }
    {
        Scene s("en", "dark", wide);
        s.signIn("teacher");
        s.save("teacher_home_dark");
        s.go(routes::rolePage(Role::teacher, routes::pattern::roleProfile));
        s.save("teacher_profile_dark");
        startDetached(s.app->router()->push(routes::reportRun(u"teacher", 4, u"Answer log export")), s.app->router(),
                      QStringLiteral("report"));
        pump(300);
        if (auto *report = s.find<ReportRunScreen>()) {
            waitUntil([&] { return !report->isLoadingDefinition(); });
            run(report->run());
        }
        s.save("report_table_dark");
    }
    {
        Scene s("en", "light", wide);
        s.signIn("parent");
        s.save("parent_home");
    }
    {
        Scene s("en", "light", wide);
        s.signIn("school");
        s.save("school_home");
        s.app->window()->resize(narrow);
        s.save("school_home_narrow");
    }
    {
        Scene s("en", "light", wide);
        // Takes the special password case in signIn.
        s.signIn("school2");
        s.save("school2_home");
    }
    {
        Scene s("ur", "light", wide);
        s.signIn("student");
        s.go(routes::settings());
        s.save("settings_ur");
        s.go(routes::profile());
        s.save("profile_ur");
    }
    return 0;
}
