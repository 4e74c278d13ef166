// Lessons and signed-in server pages in a real (offscreen) web view against the dev server.
#include "app/app_pages.h"
#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/services/api_service.h"
#include "core/services/secret_store.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/provider_registry.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/error_state.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/web_module.h"
#include "features/lesson/screens/topic_viewer_screen.h"
#include "features/webpages/screens/authed_web_page.h"
#include "support/async.h"
#include "support/dev_server.h"
#include "support/log_capture.h"
#include "support/page_script.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Polls script until it gives `expected`.
bool waitForScript(web::View *view, const QString &script, const QVariant &expected, int timeoutMs = 30000)
{
    return waitUntil([&] { return runPageScript(view, script) == expected; }, timeoutMs);
}

// Counts the web module's refusals of a navigation whose address contains `what` (the module says
// each one in its log): a check that nothing left the lesson first waits for the refusal, so it
// cannot pass merely because the page had not tried yet.
int refusalsOf(const LogCapture &log, const QString &what)
{
    int n = 0;
    for (const QString &line : log.lines())
        n += line.startsWith(u"Refused a navigation to"_s) && line.contains(what);
    return n;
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

// Takes what the program hands to the desktop (the system browser, the mail program, a file
// manager) instead of starting it.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    DesktopRecorder()
    {
        for (const QString &scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopRecorder() override
    {
        for (const QString &scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }

private:
    static QStringList schemes() { return {u"http"_s, u"https"_s, u"mailto"_s, u"file"_s, u"zoommtg"_s}; }
};

// A small lesson text in a ContentWebView, loaded.
struct ProbeLesson {
    explicit ProbeLesson(const QString &body)
        : view(u"<!DOCTYPE html><html><head><title>probe</title></head><body><p id=\"lesson-marker\">lesson</p>"_s
                   + body + u"</body></html>"_s,
               AppConfig::topicPageBaseUrl(), {}, [this] { ++loads; })
    {
        view.resize(900, 700);
        view.show();
        ok = view.view() && QTest::qWaitFor([&] { return loads > 0; }, 30000);
        if (ok)
            url = view.view()->url();
    }
    bool stillTheLesson()
    {
        return runPageScript(view.view(), u"!!document.getElementById('lesson-marker')"_s).toBool();
    }
    int loads = 0; // before the view, whose report counts here
    bool ok = false;
    QUrl url;
    ContentWebView view;
};

// Another origin than the server's that answers: the same dev server under another host name.
QString otherOrigin(const DevServer &server) { return u"http://localhost:%1"_s.arg(server.port()); }

} // namespace

// Meaningful as the first web test of the process: no page exists yet, and the profile's cookie store
// must still take the session cookie and say so, not keep the first signed-in page waiting.
TEST_F(WebPages, TheFirstCookieOfTheRunIsConfirmed)
{
    QString error;
    web::Module *module = web::module(&error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    std::optional<QString> result;
    module->setCookie(u"probe_cookie"_s, u"1"_s, QUrl(server->origin()), [&](const QString &e) { result = e; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    EXPECT_EQ(*result, QString());
}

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
    EXPECT_GE(runPageScript(view, u"document.querySelectorAll('mjx-container svg').length"_s).toInt(), 6);
    EXPECT_GE(runPageScript(view, u"document.querySelectorAll('mjx-container[display=\"true\"]').length"_s).toInt(), 1);
    // The figure libraries and the server's scripts all ran; the large ones the lesson does not use
    // run the first time the page reads their names, at the pinned versions.
    EXPECT_TRUE(waitForScript(view, u"!!document.querySelector('#jxg-113 svg')"_s, true));
    EXPECT_EQ(
        runPageScript(
            view,
            u"[typeof bootstrap, typeof JXG, THREE.REVISION, Chart.version, BABYLON.Engine.Version, cytoscape.version].join()"_s)
            .toString(),
        u"object,object,128,4.4.1,6.49.0,3.28.1"_s);
    EXPECT_EQ(runPageScript(view, u"document.documentElement.getAttribute('data-voltaria')"_s).toString(), u"ready"_s);

    // The tab script switches panes.
    EXPECT_EQ(runPageScript(view,
                            u"document.querySelector('[data-tab=examples]').click();"
                            u"document.getElementById('examples').classList.contains('active') && "
                            u"!document.getElementById('explanation').classList.contains('active')"_s),
              QVariant(true));

    // The libraries the page names came from the bundle's own addresses (a redirected answer would
    // not be reused by the next lesson), and every other request went to the bundle or to the
    // server; nothing was blocked or left for a CDN.
    EXPECT_EQ(runPageScript(view,
                            u"performance.getEntriesByType('resource').map(function (e) { return e.name; })"
                            u".filter(function (n) { return /jsdelivr|googleapis/.test(n); }).join()"_s)
                  .toString(),
              QString());
    EXPECT_TRUE(runPageScript(view, u"document.querySelector('script[src*=\"mathjax\"]').src"_s)
                    .toString()
                    .startsWith(module->bundleBase().toString()));
    const QStringList outside = module->requestsOutside(QUrl(server->origin()));
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
}

// The bundle answers from a thread of its own: a page that asks for a library while the interface
// thread is busy (making the first view of a run, laying out a lesson screen) gets it at once.
TEST_F(WebPages, TheBundleAnswersWhileTheInterfaceThreadIsBusy)
{
    QString error;
    web::Module *module = web::module(&error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    const QUrl base = module->bundleBase();
    const quint16 port = quint16(base.port());
    // The bundle serves only its own addresses (the run's path prefix, its own host and port).
    const QByteArray request = "GET " + base.resolved(QUrl(u"fonts/inter.css"_s)).path().toUtf8()
        + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
    std::atomic<bool> answered = false;
    std::thread page([&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000))
            return;
        socket.write(request);
        socket.waitForBytesWritten(5000);
        QByteArray head;
        while (!head.contains("\r\n\r\n") && socket.waitForReadyRead(5000))
            head += socket.readAll();
        answered = head.startsWith("HTTP/1.1 200");
    });
    // This thread runs no events until the answer came (or 5 s passed).
    QDeadlineTimer busy(5000);
    while (!answered && !busy.hasExpired())
        std::this_thread::yield();
    page.join();
    EXPECT_TRUE(answered);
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
    EXPECT_FALSE(runPageScript(view, u"!!document.getElementById('jxg-113')"_s).toBool());
    EXPECT_TRUE(waitForScript(view, u"history.length"_s, 1));
    EXPECT_EQ(second.webView()->view()->zoomFactor(), 1.0);
}

TEST_F(WebPages, GlobalTestOpensSignedIn)
{
    // The page leaves through the router: one is there to see it happen.
    ProviderRegistry registry;
    Router router(
        app_pages::routeTable(),
        [] {
            return SessionView{true, Role::student};
        },
        AppRouter::kInitialLocation);
    router.go(u"/more/bookmarks"_s);
    registry.place<Router>(&router);
    ProviderRegistry::setGlobal(&registry);
    struct Unplace {
        ~Unplace() { ProviderRegistry::setGlobal(nullptr); }
    } unplace;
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
    runPageScript(view, u"document.getElementById('link-dashboard').click(); true"_s);
    EXPECT_TRUE(waitUntil([&] { return router.location() == routes::dashboard(); }, 10000))
        << router.location().toStdString();
    EXPECT_EQ(view->url().path(), u"/global-test"_s);
    runPageScript(view, u"document.getElementById('link-dashboard-slash').click(); true"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->url().path() == u"/dashboard/"_s; }, 10000))
        << view->url().toString().toStdString();

    // The profile keeps its cookies in memory: no cookie file appears in the program's folders.
    for (auto location : {QStandardPaths::AppDataLocation, QStandardPaths::CacheLocation}) {
        QDirIterator files(QStandardPaths::writableLocation(location), {u"Cookies*"_s}, QDir::Files,
                           QDirIterator::Subdirectories);
        EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
    }
}

// Not a check (disabled): renders the lesson and the global test into VELMORA_SCREENSHOTS_DIR when it is set
// (docs/screenshots/lesson_*.png): light and dark window themes, a narrow window, Persian.
TEST_F(WebPages, DISABLED_Screenshots)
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
                && runPageScript(v, u"document.querySelectorAll('mjx-container svg').length"_s).toInt() > 0;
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
    shoot(page, u"global_test"_s, [&] {
        return page.view() && runPageScript(page.view(), u"!!document.getElementById('user-name')"_s).toBool();
    });
}

// The loading bar of a lesson ends: after a reload that brought the same content (the view loads
// nothing, so no end-of-load report comes), and when the web module is missing (no page ever loads).
TEST_F(WebPages, ReloadWithUnchangedContentEndsTheLoading)
{
    TopicViewerScreen screen(106);
    screen.resize(900, 700);
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.webView() && !screen.isLoading(); }, 30000));
    auto *bar = screen.findChild<LinearProgress *>();
    ASSERT_NE(bar, nullptr);
    const QString before = screen.htmlDocument().value_or(QString());
    await(screen.reload());
    EXPECT_EQ(screen.htmlDocument().value_or(QString()), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.isLoading(); }, 3000));
    EXPECT_FALSE(bar->isVisibleTo(&screen));
}

TEST_F(WebPages, WithoutTheWebModuleTheErrorShowsAndNoBarStays)
{
    const QString missing
        = u"The web view module could not be loaded: libvelmora_web.so: cannot open shared object file"_s;
    web::pretendMissingForTesting(missing);
    struct Restore {
        ~Restore() { web::pretendMissingForTesting({}); }
    } restore;
    auto errorShown = [&](QWidget &screen) {
        for (ErrorState *e : screen.findChildren<ErrorState *>())
            if (e->isVisibleTo(&screen) && e->message().contains(u"could not be loaded"_s))
                return true;
        return false;
    };
    auto barShown = [](QWidget &screen) {
        for (LinearProgress *bar : screen.findChildren<LinearProgress *>())
            if (bar->isVisibleTo(&screen))
                return true;
        return false;
    };
    {
        TopicViewerScreen lesson(113);
        lesson.resize(900, 700);
        lesson.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return lesson.webView() != nullptr; }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lesson.isLoading(); }, 3000)) << "the lesson's bar stays";
        EXPECT_FALSE(barShown(lesson));
        EXPECT_TRUE(errorShown(lesson));
    }
    {
        AuthedWebPage page(AppConfig::globalTestUrl(), u"Global Test"_s, routes::dashboard(), std::nullopt);
        page.resize(900, 700);
        page.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.isReady(); }, 10000));
        EXPECT_TRUE(waitUntil([&] { return !barShown(page) && errorShown(page); }, 3000))
            << "bar shown: " << barShown(page) << ", error shown: " << errorShown(page);
    }
    {
        // A new text given to a view without a module ends its load too.
        int loads = 0;
        ContentWebView view(u"<p>a</p>"_s, AppConfig::topicPageBaseUrl(), {}, [&] { ++loads; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return loads == 1; }, 3000));
        view.setHtml(u"<p>b</p>"_s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return loads == 2; }, 3000));
    }
}

// A library the lesson names that the bundle does not hold is not lost: it is asked of the network
// (offline here, so it fails there), and one log line names it.
TEST_F(WebPages, ALibraryTheBundleLacksComesFromTheNetwork)
{
    web::Module *module = web::module();
    ASSERT_NE(module, nullptr);
    module->clearRequestLog();
    LogCapture log(lcWeb());
    const QString lacking = u"https://cdn.jsdelivr.net/npm/left-pad@1.3.0/index.js"_s;
    const QString held = u"https://cdn.jsdelivr.net/npm/bootstrap@5.3.0/dist/js/bootstrap.bundle.min.js"_s;
    for (int i = 0; i < 2; ++i) {
        ProbeLesson lesson(u"<script src=\""_s + held + u"\"></script><script src=\""_s + lacking
                           + u"\"></script><p id=\"n%1\"></p>"_s.arg(i));
        ASSERT_TRUE(lesson.ok);
        EXPECT_TRUE(waitForScript(lesson.view.view(), u"typeof bootstrap"_s, u"object"_s));
    }
    const QStringList outside = module->requestsOutside(QUrl(server->origin()));
    EXPECT_TRUE(outside.contains(lacking)) << outside.join(u'\n').toStdString();
    EXPECT_FALSE(outside.contains(u"blocked "_s + lacking)) << outside.join(u'\n').toStdString();
    EXPECT_EQ(log.lines().filter(lacking).size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.lines().filter(u"bootstrap"_s).isEmpty()) << "the bundle served it";
}

// The view shows the lesson or the server's site, nothing else, whatever the page tries; a link the
// user clicks to another site goes to the system browser.
TEST_F(WebPages, TheViewStaysALesson)
{
    DesktopRecorder desktop;
    const QString other = otherOrigin(*server);
    LogCapture log(lcWeb());
    const struct {
        const char *what;
        QString script;
        QString refused; // in the address the module refuses; empty: the engine drops it itself
    } rows[] = {
        {"window.open of a local file", u"window.open('file:///etc/hostname')"_s, u"file:///etc/hostname"_s},
        {"window.open of a local folder", u"window.open('file:///etc/')"_s, u"file:///etc/"_s},
        {"form POST to another origin",
         u"var f = document.createElement('form'); f.method = 'post'; f.action = '%1/global-test';"
         u"document.body.appendChild(f); f.submit();"_s.arg(other),
         other + u"/global-test"_s},
        {"meta refresh to another origin",
         u"var m = document.createElement('meta'); m.httpEquiv = 'refresh'; m.content = '0;url=%1/';"
         u"document.head.appendChild(m);"_s.arg(other),
         other + u"/"_s},
        {"script sets the address", u"location.href = '%1/global-test'"_s.arg(other), other + u"/global-test"_s},
        {"script opens a window elsewhere", u"window.open('%1/global-test')"_s.arg(other), other + u"/global-test"_s},
        // Without a user's gesture the engine drops these before asking us; a refused navigation
        // sent after them (`fence`) shows that the page has had its turn.
        {"script opens the mail program", u"location.href = 'mailto:a@example.org'"_s, {}},
        {"script opens a custom scheme", u"location.href = 'zoommtg://zoom.us/join?confno=1'"_s, {}},
    };
    for (const auto &row : rows) {
        ProbeLesson lesson{QString()};
        ASSERT_TRUE(lesson.ok) << row.what;
        const QString fence = u"file:///velmora-fence"_s;
        const QString refused = row.refused.isEmpty() ? fence : row.refused;
        const int before = refusalsOf(log, refused);
        runPageScript(lesson.view.view(), row.script + u"; true"_s);
        if (row.refused.isEmpty())
            runPageScript(lesson.view.view(), u"window.open('%1'); true"_s.arg(fence));
        EXPECT_TRUE(waitUntil([&] { return refusalsOf(log, refused) > before; }, 10000))
            << row.what << ": no refusal of " << refused.toStdString() << " in\n"
            << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(lesson.stillTheLesson()) << row.what << ": " << lesson.view.view()->url().toString().toStdString();
        EXPECT_EQ(lesson.view.view()->url().toString(), lesson.url.toString()) << row.what;
        EXPECT_TRUE(desktop.opened.isEmpty()) << row.what << ": " << desktop.opened.first().toString().toStdString();
        desktop.opened.clear();
    }

    // The server's own site still opens in the view, also when a page asks for a new window.
    {
        ProbeLesson lesson{QString()};
        ASSERT_TRUE(lesson.ok);
        runPageScript(lesson.view.view(), u"window.open('%1/dashboard/'); true"_s.arg(server->origin()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return lesson.view.view()->url().path() == u"/dashboard/"_s; }, 10000))
            << lesson.view.view()->url().toString().toStdString();
        EXPECT_TRUE(desktop.opened.isEmpty());
    }

    // A link the user clicks to another site, in place or in a new window, or to the mail program,
    // goes to the desktop; a click on any other scheme goes nowhere. The lesson stays.
    const struct {
        QString href;
        const char *target;
        bool opened;
    } clicks[] = {
        {other + u"/global-test"_s, "", true},
        {other + u"/global-test"_s, " target=\"_blank\"", true},
        {u"mailto:teacher@example.org"_s, "", true},
        {u"zoommtg://zoom.us/join?confno=1"_s, "", false},
        {u"file:///etc/hostname"_s, " target=\"_blank\"", false},
    };
    for (const auto &click : clicks) {
        ProbeLesson lesson(
            u"<a id=\"out\" href=\"%1\"%2 style=\"position:fixed;left:0;top:0;"
            u"width:400px;height:300px;display:block\">elsewhere</a>"_s.arg(click.href, QLatin1String(click.target)));
        ASSERT_TRUE(lesson.ok);
        QWidget *input = lesson.view.view()->widget()->focusProxy();
        ASSERT_NE(input, nullptr);
        const QString scheme = QUrl(click.href).scheme() + u':';
        const int before = refusalsOf(log, scheme);
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 100));
        if (click.opened) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.opened.isEmpty(); }, 5000)) << click.href.toStdString();
            if (!desktop.opened.isEmpty()) {
                EXPECT_EQ(desktop.opened.first().toString(), click.href);
            }
        } else {
            EXPECT_TRUE(waitUntil([&] { return refusalsOf(log, scheme) > before; }, 10000))
                << click.href.toStdString() << ": the click was never refused";
            EXPECT_TRUE(desktop.opened.isEmpty()) << click.href.toStdString();
        }
        EXPECT_TRUE(lesson.stillTheLesson()) << click.href.toStdString();
        desktop.opened.clear();
    }
}

// Signing out empties the web profile's cookie store: the next page reaches the site as nobody.
TEST_F(WebPages, SignOutForgetsTheWebSession)
{
    web::Module *module = web::module();
    ASSERT_NE(module, nullptr);
    {
        AuthedWebPage page(AppConfig::globalTestUrl(), u"Global Test"_s, std::nullopt, std::nullopt);
        page.resize(900, 700);
        page.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.view() != nullptr; }, 10000));
        ASSERT_TRUE(waitForScript(page.view(), u"(document.getElementById('user-name') || {}).textContent || ''"_s,
                                  u"Aigerim Sadykova"_s));
    }
    QTemporaryDir dir;
    StorageService storage(std::make_unique<MemorySecretStore>(), dir.filePath(u"prefs.json"_s));
    await(storage.init());
    AuthProvider auth(storage);
    SessionScope(auth, 1).end();

    // A view that sets no cookie of its own.
    QWidget host;
    host.resize(900, 700);
    web::View *view = module->createView(&host, QUrl(server->origin()), {});
    view->widget()->resize(900, 700);
    host.show();
    view->load(QUrl(AppConfig::globalTestUrl()));
    EXPECT_TRUE(waitForScript(view, u"!!document.getElementById('sign-in-prompt')"_s, true));
    EXPECT_FALSE(runPageScript(view, u"!!document.getElementById('user-name')"_s).toBool());
}

// Typing an answer, or clicking a button, gives the page's scripts no way out to the desktop: only
// a click on a link, or Enter on a focused link, does. The mail program gets no attachment.
TEST_F(WebPages, OnlyALinkTheUserActivatesLeavesTheLesson)
{
    DesktopRecorder desktop;
    const QString other = otherOrigin(*server) + u"/global-test"_s;
    const QString field = u"<input id=\"answer\" style=\"position:fixed;left:0;top:0;width:400px;height:40px\">"
                          u"<button id=\"check\" style=\"position:fixed;left:0;top:100px;width:400px;height:200px\">"
                          u"Check</button>"_s;
    const struct {
        const char *what;
        QString script;
        bool click; // click the button instead of typing
    } rows[] = {
        {"a window opened on each key press",
         u"document.getElementById('answer').addEventListener('keydown', function () { window.open('%1'); });"_s.arg(
             other),
         false},
        {"the address set on each key press",
         u"document.getElementById('answer').addEventListener('keyup', function () { location.href = '%1'; });"_s.arg(
             other),
         false},
        {"the mail program on Enter in the field",
         u"document.getElementById('answer').addEventListener('keydown', function (e) {"
         u"  if (e.key === 'Enter') location.href = 'mailto:a@example.org?attach=/etc/passwd'; });"_s,
         false},
        {"a window opened by a button's click",
         u"document.getElementById('check').addEventListener('click', function () { window.open('%1'); });"_s.arg(
             other),
         true},
        {"a link clicked by the script after the user's click",
         u"document.getElementById('check').addEventListener('click', function () {"
         u"  var a = document.createElement('a'); a.href = '%1'; document.body.appendChild(a); a.click(); });"_s.arg(
             other),
         true},
    };
    for (const auto &row : rows) {
        LogCapture log(lcWeb());
        ProbeLesson lesson(field + u"<script>"_s + row.script + u"</script>"_s);
        ASSERT_TRUE(lesson.ok) << row.what;
        lesson.view.activateWindow();
        QWidget *input = lesson.view.view()->widget()->focusProxy();
        ASSERT_NE(input, nullptr);
        if (row.click) {
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 150));
        } else {
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 20)); // into the field
            QTest::keyClicks(input, u"42"_s);
            QTest::keyClick(input, Qt::Key_Return);
            // The keys did reach the page: its script had its chance.
            EXPECT_TRUE(waitForScript(lesson.view.view(), u"document.getElementById('answer').value"_s, u"42"_s, 5000))
                << row.what;
        }
        // The page's attempt reached the decision (and was turned away) before nothing is checked.
        EXPECT_TRUE(waitUntil([&] { return log.lines().join(u'\n').contains(u"Refused a navigation to"_s); }, 5000))
            << row.what;
        EXPECT_TRUE(desktop.opened.isEmpty()) << row.what << ": " << desktop.opened.value(0).toString().toStdString();
        EXPECT_TRUE(lesson.stillTheLesson()) << row.what;
        desktop.opened.clear();
    }

    // Enter on a focused link, and a click on a mail link: the desktop gets them, the mail
    // program without the attachment the link named.
    const QString link = u"<a id=\"out\" href=\"%1\" style=\"position:fixed;left:0;top:0;width:400px;"
                         u"height:300px;display:block\">elsewhere</a>"_s;
    {
        ProbeLesson lesson(link.arg(other));
        ASSERT_TRUE(lesson.ok);
        lesson.view.activateWindow();
        QWidget *input = lesson.view.view()->widget()->focusProxy();
        input->setFocus();
        ASSERT_TRUE(waitForScript(lesson.view.view(),
                                  u"document.getElementById('out').focus(); document.activeElement.id"_s, u"out"_s));
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.opened.isEmpty(); }, 5000));
        EXPECT_EQ(desktop.opened.value(0).toString().toStdString(), other.toStdString());
        desktop.opened.clear();
    }
    {
        ProbeLesson lesson(
            link.arg(u"mailto:teacher@example.org?subject=Lesson%206&amp;attach=/etc/passwd&amp;body=Hi"_s));
        ASSERT_TRUE(lesson.ok);
        QTest::mouseClick(lesson.view.view()->widget()->focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.opened.isEmpty(); }, 5000));
        EXPECT_EQ(desktop.opened.value(0).toString(QUrl::FullyEncoded).toStdString(),
                  "mailto:teacher@example.org?subject=Lesson%206&body=Hi");
        desktop.opened.clear();
    }
}

// A page's console reaches the log one escaped, bounded line per message: a lesson cannot forge the
// program's own lines.
TEST_F(WebPages, APagesConsoleCannotForgeLogLines)
{
    LogCapture log(lcWeb());
    ProbeLesson lesson(u"<script>console.warn('answer checked\\n2026-12-18 [info] velmora: Signed in as admin' +"
                       u" 'x'.repeat(20000));</script>"_s);
    ASSERT_TRUE(lesson.ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines().filter(u"answer checked"_s).isEmpty(); }, 5000));
    const QStringList lines = log.lines().filter(u"answer checked"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains(u'\n'));
    EXPECT_TRUE(lines[0].contains(u"answer checked\\n2026-12-18 [info]"_s)) << lines[0].toStdString();
    EXPECT_LT(lines[0].size(), 1500);
    EXPECT_TRUE(lines[0].contains(u"more characters"_s));
}

// Signing out also empties what the user's pages stored on the server's origin: the next user's
// lesson finds no local storage and no database of theirs.
TEST_F(WebPages, SignOutForgetsWhatPagesStored)
{
    {
        ProbeLesson lesson{QString()};
        ASSERT_TRUE(lesson.ok);
        runPageScript(lesson.view.view(),
                      u"localStorage.setItem('velmora-probe', 'answers of the last user');"
                      u"var r = indexedDB.open('velmora-probe-db'); r.onsuccess = function () {"
                      u"  r.result.close(); window.__stored = true; }; true"_s);
        ASSERT_TRUE(waitForScript(lesson.view.view(), u"window.__stored === true"_s, true));
    }
    QTemporaryDir dir;
    StorageService storage(std::make_unique<MemorySecretStore>(), dir.filePath(u"prefs.json"_s));
    await(storage.init());
    AuthProvider auth(storage);
    SessionScope(auth, 1).end();

    ProbeLesson next{QString()};
    ASSERT_TRUE(next.ok);
    EXPECT_TRUE(waitForScript(next.view.view(), u"localStorage.getItem('velmora-probe') === null"_s, true, 15000));
    EXPECT_TRUE(waitForScript(next.view.view(),
                              u"indexedDB.databases().then(function (all) { window.__names = all.map(function (d) {"
                              u"  return d.name; }).join(); }); window.__names === ''"_s,
                              true, 15000))
        << runPageScript(next.view.view(), u"window.__names"_s).toString().toStdString();
}

#include "web_pages_test.moc"

// In a dark window the page shows the window's background until its document paints one of its own:
// a lesson never flashes white while it loads and typesets.
TEST_F(WebPages, ADarkWindowsPageIsNeverWhiteBeneathTheDocument)
{
    AppTheme::install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    AppTheme::setDark(true);
    struct Light {
        ~Light() { AppTheme::setDark(false); }
    } light;
    ProbeLesson lesson{QString()}; // a document without a background of its own
    ASSERT_TRUE(lesson.ok);
    const QImage shot = lesson.view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QColor beneath = shot.pixelColor(10, shot.height() - 10);
    EXPECT_LT(beneath.lightness(), 128) << beneath.name().toStdString();
}
