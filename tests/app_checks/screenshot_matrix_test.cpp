// The screenshot matrix: every location of the program for the role that reaches it, loaded from
// the dev server, in each language, light and dark, at 1280 and 380 pixels, plus the dialogs and
// sheets, saved as PNG files. A shot that shows an error or a spinner nobody asked for fails.
// Not a check of its own: disabled in the test run, it runs when scripts/screenshot_matrix.sh asks
// for it and names the folder to write to in VELMORA_MATRIX_DIR. VELMORA_MATRIX_LANGUAGES narrows the languages
// (default "en ru ky ur fa").
#include "core/state/detached.h"
#include "core/widgets/adaptive_scaffold.h"
#include "core/widgets/modal_overlay.h"
#include "features/exams/screens/exam_take_screen.h"
#include "features/messages/screens/messages_screen.h"
#include "features/profile/screens/profile_screen.h"
#include "support/dev_server.h"
#include "support/home_app.h"
#include "support/route_tour.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Also the switch for the whole suite: when the variable is unset or empty, no server is started
// and the tests are skipped.
QString outDir() { return qEnvironmentVariable("VELMORA_MATRIX_DIR"); }

QStringList languages()
{
    // Empty parts are dropped, so two spaces between codes do not yield a language without a name.
    const QString given = qEnvironmentVariable("VELMORA_MATRIX_LANGUAGES");
    return given.isEmpty() ? QStringList{QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("ky"),
                                         QStringLiteral("ur"), QStringLiteral("fa")}
                           : given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Renders the pictures with one dev server shared by the suite, while each test signs in through
// its own HomeApp. A test sets a look, visits a page and hands the result to shoot(); dialogs()
// does the same for overlays and closes each before the next. The server pointer is set only when
// a folder is named, and SetUp() skips the test otherwise, so test bodies do not reach a null
// server.
class ScreenshotMatrix : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (outDir().isEmpty())
            return;
        QDir().mkpath(outDir());
        // Without animation time, overlays are not caught halfway through opening.
        ModalOverlay::setAnimationDuration(0, 0);
        server = new DevServer;
        ASSERT_TRUE(server->start()) << server->output().toStdString();
    }
    static void TearDownTestSuite()
    {
        // Also runs when no server was started; deleting a null pointer does nothing.
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (outDir().isEmpty())
            GTEST_SKIP() << "set VELMORA_MATRIX_DIR to a folder to render the matrix";
    }

    // Saves what the window shows; a shot of an error or of a spinner fails.
    void shoot(HomeApp &h, const QString &name, bool loaded)
    {
        QWidget *window = h.app->window();
        // These are EXPECT checks so that a faulty page is still saved: the picture shows what
        // went wrong, and the tour goes on to the next page.
        EXPECT_TRUE(loaded && !showsSpinner(window)) << name.toStdString() << ": still loading";
        const QString error = shownError(window);
        EXPECT_TRUE(error.isEmpty()) << name.toStdString() << ": shows " << error.toStdString();
        const QString path = outDir() + u'/' + name + QStringLiteral(".png");
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
        ++shots;
    }

    static void closeOverlays(HomeApp &h)
    {
        // Overlays already hidden can remain children of the window, so only visible ones are
        // closed. One left open would cover the shots that follow.
        for (auto *overlay : h.app->window()->findChildren<ModalOverlay *>())
            if (overlay->isVisible())
                overlay->done(0);
        pump(100);
    }

    // The dialogs and sheets a role opens, each shot then closed.
    void dialogs(HomeApp &h, const QString &role, const QString &suffix)
    {
        // Waits for an overlay to become visible, for up to 5 seconds after a first pause. If none
        // does, the failure names it and the window is shot anyway. Passing true for loaded leaves
        // the spinner check in shoot() to catch content that is still loading.
        auto shotOverlay = [&](const char *name) {
            pump(250);
            const bool open = waitUntil(
                [&] {
                    for (auto *o : h.app->window()->findChildren<ModalOverlay *>())
                        if (o->isVisible())
                            return true;
                    return false;
                },
                5000);
            EXPECT_TRUE(open) << name << " did not open" << suffix.toStdString();
            shoot(h, role + u'_' + QString::fromLatin1(name) + suffix, true);
            closeOverlays(h);
        };
        visit(h, h.app->auth()->roleHome());
        // The shell is looked up and may be missing or hidden; the sign-out shot is then left out
        // without a failure.
        if (auto *shell = h.find<AdaptiveScaffold>(); shell && shell->isVisible()) {
            shell->confirmLogout();
            shotOverlay("dialog_signout");
        }
        if (role != QLatin1String("student"))
            return;
        // The query in the address opens the dialog, so there is nothing to press here.
        visit(h, QStringLiteral("/messages?support=1"));
        shotOverlay("dialog_support_ticket");
        if (auto *messages = h.find<MessagesScreen>()) {
            // Started without waiting for its result, so that the code can go on to shoot the
            // sheet and then close it.
            startDetached(messages->newDirectMessage(), messages, QStringLiteral("contacts"));
            shotOverlay("sheet_contacts");
        }
        visit(h, QStringLiteral("/more/profile"));
        if (auto *profile = h.find<ProfileScreen>()) {
            profile->setEditing(true);
            pump(200);
            shoot(h, role + QStringLiteral("_profile_editing") + suffix, true);
            // Editing is switched off again, since the same program goes on to the later shots.
            profile->setEditing(false);
        }
        visit(h, QStringLiteral("/exam/attempt/5f0c1a2e-0b7e-4d7a-9c11-0a1b2c3d4e01"));
        if (auto *exam = h.find<ExamTakeScreen>()) {
            exam->requestSubmit();
            shotOverlay("dialog_submit_exam");
        }
        // Leaves the attempt, so that the next look is not applied on top of the exam page.
        h.app->router()->go(QStringLiteral("/more"));
        pump(200);
    }

    // Static, so the suite's tests share it. The count below belongs to the fixture object, which
    // GoogleTest creates anew for each test.
    static inline DevServer *server = nullptr;
    int shots = 0;
};

// The DISABLED_ prefix keeps GoogleTest from running this unless disabled tests are asked for with
// --gtest_also_run_disabled_tests.
TEST_F(ScreenshotMatrix, DISABLED_EveryRoleLanguageThemeAndWidth)
{
    {
        // The block ends this signed-out program before the first role's program starts. With the
        // default languages it takes 5 x 2 x 2 looks of 2 pages, 40 shots.
        HomeApp h(server->origin(), QStringLiteral("en"), QStringLiteral("light"), QSize(1280, 820));
        for (const QString &language : languages())
            for (const bool dark : {false, true})
                for (const int width : {1280, 380}) {
                    applyLook(h, language, dark, width);
                    // The suffix keeps the looks apart in one folder: for the student in English,
                    // dark, at 380 pixels the sign-out dialog becomes
                    // student_dialog_signout_en_dark_380.png.
                    const QString suffix = QStringLiteral("_%1_%2_%3")
                                               .arg(language, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                               .arg(width);
                    for (const char *stop : {"login", "register"})
                        shoot(h, QStringLiteral("signed_out_") + QString::fromLatin1(stop) + suffix,
                              visit(h, u'/' + QString::fromLatin1(stop)));
                }
    }
    for (const TourRole &role : tourRoles()) {
        HomeApp h(server->origin(), QStringLiteral("en"), QStringLiteral("light"), QSize(1280, 820));
        // A failed sign-in ends the whole test: the remaining roles are not rendered and the
        // figures are not printed.
        ASSERT_TRUE(h.signIn(QString::fromLatin1(role.user), QString::fromLatin1(role.password))) << role.user;
        const QString name = QString::fromLatin1(role.user);
        for (const QString &language : languages())
            for (const bool dark : {false, true})
                for (const int width : {1280, 380}) {
                    applyLook(h, language, dark, width);
                    const QString suffix = QStringLiteral("_%1_%2_%3")
                                               .arg(language, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                               .arg(width);
                    // visit() is an argument, so the page has been opened before shoot() looks at
                    // the window.
                    for (const TourStop &stop : role.stops)
                        shoot(h, name + u'_' + stop.name + suffix, visit(h, stop.location));
                    // Comes after the stops of the look, as it moves through pages of its own.
                    dialogs(h, name, suffix);
                }
    }
    // Counts attempts: a shot that failed its checks or could not be saved is included.
    std::printf("[ figures  ] %d shots in %s\n", shots, qUtf8Printable(outDir()));
}

} // namespace
