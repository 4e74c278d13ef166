// Lessons and signed-in server pages in a real (offscreen) web view against the dev server.
#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/router/routes.h"
#include "core/services/api_service.h"
#include "core/services/secret_store.h"
#include "core/services/storage_service.h"
#include "core/settings/settings_provider.h"
#include "core/state/provider_registry.h"
#include "core/theme/app_theme.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/web_module.h"
#include "features/lesson/screens/topic_viewer_screen.h"
#include "features/webpages/screens/authed_web_page.h"
#include "support/async.h"
#include "support/dev_server.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs script in the page and waits for its answer.
QVariant eval(web::View *view, const QString &script, int timeoutMs = 10000)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    view->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs);
    return answer->value_or(QVariant());
}

// Polls script until it gives `expected`.
bool waitForScript(web::View *view, const QString &script, const QVariant &expected, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (eval(view, script) == expected)
            return true;
        QTest::qWait(100);
    }
    return false;
}

class WebPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new DevServer;
        ASSERT_TRUE(server->start()) << server->output().toStdString();
        AppConfig::setServerOriginForTesting(server->origin());
        vjson::Object body;
        body["username"] = "student";
        body["password"] = "student123";
        body["device"] = "tests";
        await(apiService().post(AppConfig::appLoginUrl(), vjson::Value(body)));
        ASSERT_TRUE(apiService().cookie().has_value());
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static DevServer *server;
};
DevServer *WebPages::server = nullptr;

} // namespace

TEST_F(WebPages, LessonTypesetsWithTheBundledLibrariesOnly)
{
    QString error;
    web::Module *module = web::module(&error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    module->clearRequestLog();

    TopicViewerScreen screen(113); // a seeded lesson with a JSXGraph figure
    screen.resize(900, 700);
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.webView() && !screen.isLoading(); }, 30000));
    ASSERT_FALSE(screen.error().has_value());
    web::View *view = screen.webView()->view();
    ASSERT_NE(view, nullptr);

    // MathJax finished its first typesetting, with both inline delimiters and display math.
    ASSERT_TRUE(waitForScript(
        view,
        u"window.MathJax && MathJax.startup && MathJax.startup.promise ? "
        u"(MathJax.startup.promise.then(function () { window.__typeset = true; }), window.__typeset === true) : false"_s,
        true));
    EXPECT_GE(eval(view, u"document.querySelectorAll('mjx-container svg').length"_s).toInt(), 6);
    EXPECT_GE(eval(view, u"document.querySelectorAll('mjx-container[display=\"true\"]').length"_s).toInt(), 1);
    // The figure libraries and the server's scripts all ran; the large ones the lesson does not use
    // run the first time the page reads their names, at the pinned versions.
    EXPECT_TRUE(waitForScript(view, u"!!document.querySelector('#jxg-113 svg')"_s, true));
    EXPECT_EQ(
        eval(
            view,
            u"[typeof bootstrap, typeof JXG, THREE.REVISION, Chart.version, BABYLON.Engine.Version, cytoscape.version].join()"_s)
            .toString(),
        u"object,object,128,4.4.1,6.49.0,3.28.1"_s);
    EXPECT_EQ(eval(view, u"document.documentElement.getAttribute('data-voltaria')"_s).toString(), u"ready"_s);

    // The tab script switches panes.
    EXPECT_EQ(eval(view,
                   u"document.querySelector('[data-tab=examples]').click();"
                   u"document.getElementById('examples').classList.contains('active') && "
                   u"!document.getElementById('explanation').classList.contains('active')"_s),
              QVariant(true));

    // The libraries the page names came from the bundle's own addresses (a redirected answer would
    // not be reused by the next lesson), and every other request went to the bundle or to the
    // server; nothing was blocked or left for a CDN.
    EXPECT_EQ(eval(view,
                   u"performance.getEntriesByType('resource').map(function (e) { return e.name; })"
                   u".filter(function (n) { return /jsdelivr|googleapis/.test(n); }).join()"_s)
                  .toString(),
              QString());
    EXPECT_TRUE(eval(view, u"document.querySelector('script[src*=\"mathjax\"]').src"_s)
                    .toString()
                    .startsWith(module->bundleBase().toString()));
    const QStringList outside = module->requestsOutside(QUrl(server->origin()));
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
}

// A closed lesson's page serves the next one (its render process is already running): the next
// lesson shows alone, typeset, with no way back into the one before.
TEST_F(WebPages, NextLessonReusesTheClosedOnesPage)
{
    auto typesetIn = [](TopicViewerScreen &screen) -> web::View * {
        if (!QTest::qWaitFor([&] { return screen.webView() && !screen.isLoading(); }, 30000))
            return nullptr;
        web::View *view = screen.webView()->view();
        if (!view || !waitForScript(view, u"document.querySelectorAll('mjx-container svg').length > 0"_s, true))
            return nullptr;
        return view;
    };
    qint64 process = 0;
    {
        TopicViewerScreen first(113);
        first.resize(900, 700);
        first.show();
        web::View *view = typesetIn(first);
        ASSERT_NE(view, nullptr);
        process = view->renderProcessId();
    }
    TopicViewerScreen second(106);
    second.resize(900, 700);
    second.show();
    web::View *view = typesetIn(second);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(process, 0);
    EXPECT_EQ(view->renderProcessId(), process);
    EXPECT_FALSE(eval(view, u"!!document.getElementById('jxg-113')"_s).toBool());
    EXPECT_TRUE(waitForScript(view, u"history.length"_s, 1));
    EXPECT_EQ(second.webView()->view()->zoomFactor(), 1.0);
}

TEST_F(WebPages, GlobalTestOpensSignedIn)
{
    AuthedWebPage page(AppConfig::globalTestUrl(), u"Global Test"_s, routes::dashboard(),
                       u".back-btn { display: none !important; }"_s);
    page.resize(900, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.view() != nullptr; }, 10000));
    web::View *view = page.view();
    EXPECT_TRUE(waitForScript(view, u"(document.getElementById('user-name') || {}).textContent || ''"_s,
                              u"Aigerim Sadykova"_s));
    // The style sheet was injected after the load.
    EXPECT_TRUE(waitForScript(view, u"getComputedStyle(document.querySelector('.back-btn')).display"_s, u"none"_s));

    // The site's "/dashboard" leaves the page (the navigation is cancelled), "/dashboard/" does not.
    eval(view, u"document.getElementById('link-dashboard').click(); true"_s);
    QTest::qWait(500);
    EXPECT_EQ(view->url().path(), u"/global-test"_s);
    eval(view, u"document.getElementById('link-dashboard-slash').click(); true"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->url().path() == u"/dashboard/"_s; }, 10000))
        << view->url().toString().toStdString();

    // The profile keeps its cookies in memory: no cookie file appears in the program's folders.
    for (auto location : {QStandardPaths::AppDataLocation, QStandardPaths::CacheLocation}) {
        QDirIterator files(QStandardPaths::writableLocation(location), {u"Cookies*"_s}, QDir::Files,
                           QDirIterator::Subdirectories);
        EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
    }
}

// Not a check: renders the lesson and the global test into VELMORA_SCREENSHOTS_DIR when it is set
// (docs/screenshots/lesson_*.png): light and dark window themes, a narrow window, Persian.
TEST_F(WebPages, Screenshots)
{
    const QString out = qEnvironmentVariable("VELMORA_SCREENSHOTS_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set VELMORA_SCREENSHOTS_DIR to render the screenshots";
    QDir().mkpath(out);
    AppTheme::install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    QTemporaryDir dir;
    StorageService storage(std::make_unique<MemorySecretStore>(), dir.filePath(u"prefs.json"_s));
    await(storage.init());

    auto shoot = [&](QWidget &w, const QString &name, const std::function<bool()> &ready) {
        w.show();
        (void)QTest::qWaitFor(ready, 30000);
        QTest::qWait(1500); // fonts and figures settle
        w.grab().save(QDir(out).filePath(u"lesson_"_s + name + u".png"_s));
    };
    auto typeset = [](TopicViewerScreen &s) {
        return [&s] {
            web::View *v = s.webView() ? s.webView()->view() : nullptr;
            return v && !s.isLoading()
                && eval(v, u"document.querySelectorAll('mjx-container svg').length"_s).toInt() > 0;
        };
    };
    struct Shot {
        const char *name;
        const char *lang;
        bool dark;
        QSize size;
        qint64 node;
    };
    const Shot shots[] = {
        {"light", "en", false, {1100, 760}, 113},
        {"dark", "en", true, {1100, 760}, 134},
        {"narrow", "en", false, {380, 700}, 106},
        {"fa", "fa", false, {1000, 720}, 118},
    };
    for (const Shot &shot : shots) {
        ProviderRegistry registry;
        SettingsProvider settings(QString::fromUtf8(shot.lang), storage);
        registry.place<SettingsProvider>(&settings);
        ProviderRegistry::setGlobal(&registry);
        AppLocalizations::setCurrentLanguage(QString::fromUtf8(shot.lang));
        QGuiApplication::setLayoutDirection(AppLocalizations::current().layoutDirection());
        AppTheme::setDark(shot.dark);
        {
            TopicViewerScreen screen(shot.node);
            screen.resize(shot.size);
            shoot(screen, QString::fromUtf8(shot.name), typeset(screen));
        }
        ProviderRegistry::setGlobal(nullptr);
    }
    AppLocalizations::setCurrentLanguage(u"en"_s);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    AppTheme::setDark(false);

    AuthedWebPage page(AppConfig::globalTestUrl(), u"Global Test"_s, routes::dashboard(),
                       u".back-btn { display: none !important; }"_s);
    page.resize(1000, 600);
    shoot(page, u"global_test"_s,
          [&] { return page.view() && eval(page.view(), u"!!document.getElementById('user-name')"_s).toBool(); });
}
