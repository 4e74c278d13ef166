// The WebEngine side of the web-view module (see core/widgets/web_module.h): one in-memory profile,
// the views, the mapping of content-delivery addresses to the local bundle, and the cookie step.
#include "core/widgets/web_module.h"

#include "bundle_server.h"
#include "console_line.h"
#include "navigation_policy.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QNetworkCookie>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <algorithm>
#include <deque>
#include <utility>

// Qt WebEngine's own set-up (a GL context shared with the application's, among others). Qt runs it
// at start-up when WebEngine is linked to the program; a module loaded later must run it itself,
// before the first profile exists. Exported by QtWebEngineCore for its Quick module.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

// Same category as the rest of the program; the module does not link the program's libraries.
Q_LOGGING_CATEGORY(lcWebModule, "velmora.web")

namespace {

constexpr int kCookieWaitMs = 3000;
constexpr size_t kRequestLogSize = 4000;
// How many views one page serves before a fresh one (and render process) replaces it: a guard
// against whatever a long-lived render process might gather over a long session. Replacing costs
// the next lesson a few hundred milliseconds; 60 lessons in one page grew it by less than 4 MiB.
constexpr int kViewsPerPage = 40;
constexpr int kHttpCacheBytes = 64 * 1024 * 1024;

using web::sameOrigin;
bool isWeb(const QUrl &url) { return web::isHttp(url); }

// How long after the user's click on a link (or Enter on it) its navigation still counts as the
// user's. A link navigates within milliseconds; a script's own navigation has no input before it.
constexpr qint64 kUserInputWindowMs = 1000;

// The script world where the page's link activations are noted, out of the page's own scripts'
// reach: they can neither read nor change what is noted there, nor make an event that counts.
constexpr quint32 kInputWorld = QWebEngineScript::ApplicationWorld;

// Notes the last link the user activated: a trusted click (or middle click) on a link, or Enter with
// a link focused. Anything else the user does (typing an answer, a click on a button) forgets it.
// Read once per navigation, by Page::leaveIfTheUsersLink.
constexpr auto kLinkActivationScript = R"JS((function () {
  var last = null;
  function note(link, event) {
    if (!event.isTrusted) return;
    last = link && link.href ? { href: String(link.href), at: Date.now() } : null;
  }
  function linkOf(target) {
    return target && target.closest ? target.closest('a[href], area[href]') : null;
  }
  window.addEventListener('click', function (e) { note(linkOf(e.target), e); }, true);
  window.addEventListener('auxclick', function (e) { note(linkOf(e.target), e); }, true);
  window.addEventListener('keydown', function (e) {
    if (!e.isTrusted) return;
    var focused = document.activeElement;
    var onLink = e.key === 'Enter' && focused && (focused.localName === 'a' || focused.localName === 'area');
    if (onLink) note(focused, e);
    else last = null;
  }, true);
  window.__velmoraTakeLinkActivation = function (windowMs) {
    var l = last;
    last = null;
    return l && Date.now() - l.at < windowMs ? l.href : '';
  };
})();
)JS";

// Hosts of public content-delivery networks. A request for one of them is served from the bundle
// when the bundle holds the file; any other library a lesson names loads from its own address.
bool isCdnHost(const QString &host)
{
    static const QStringList hosts = {
        QStringLiteral("cdn.jsdelivr.net"),     QStringLiteral("unpkg.com"),
        QStringLiteral("cdnjs.cloudflare.com"), QStringLiteral("fonts.googleapis.com"),
        QStringLiteral("fonts.gstatic.com"),    QStringLiteral("cdn.babylonjs.com"),
        QStringLiteral("code.jquery.com"),      QStringLiteral("stackpath.bootstrapcdn.com"),
        QStringLiteral("use.fontawesome.com"),
    };
    return hosts.contains(host.toLower());
}

// Where a content-delivery address lives in the bundle, or empty. The bundle keeps the npm address
// layout ("npm/<package>@<version>/<file>"); the web font's style sheet is our own file with the
// same faces.
QString bundlePath(const QUrl &url)
{
    const QString host = url.host().toLower();
    if (host == QLatin1String("cdn.jsdelivr.net") && url.path().startsWith(QLatin1String("/npm/")))
        return url.path().mid(1);
    if (host == QLatin1String("fonts.googleapis.com")
        && QUrlQuery(url).queryItemValue(QStringLiteral("family")).startsWith(QLatin1String("Inter")))
        return QStringLiteral("fonts/inter.css");
    return {};
}

// A bundle library a page text names, and whether its tag loads it async.
struct Library {
    QString address;
    bool async = false;
    bool operator==(const Library &) const = default;
};

// The page text with the library addresses it names in src and href attributes pointed at the
// bundle itself. The interceptor would send them there anyway, but a redirected answer is one the
// render process's memory cache will not reuse: each lesson would receive, decode and hash MathJax
// and JSXGraph again. Anything else the page asks for still goes through the interceptor. The
// bundle libraries the text now names are added to `named`.
QString withBundleAddresses(const QString &html, const BundleServer &bundle, QList<Library> *named)
{
    static const QRegularExpression asyncAttribute(QStringLiteral(R"re(\sasync(?:[\s=/>]|$))re"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(
        QStringLiteral(R"re((\b(?:src|href)=")(https://(?:cdn\.jsdelivr\.net|fonts\.googleapis\.com)/[^"]*)")re"));
    QString out;
    qsizetype last = 0;
    for (auto it = attribute.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString address = m.captured(2);
        address.replace(QLatin1String("&amp;"), QLatin1String("&"));
        const QString path = bundlePath(QUrl(address));
        if (path.isEmpty() || bundle.fileFor(path).isEmpty())
            continue;
        out += QStringView(html).mid(last, m.capturedStart(2) - last);
        const QString local = bundle.base().resolved(QUrl(path)).toString(QUrl::FullyEncoded);
        out += local;
        // The tag the address stands in: from its '<' to its '>'.
        const qsizetype tagStart = std::max<qsizetype>(0, html.lastIndexOf(QLatin1Char('<'), m.capturedStart(1)));
        const qsizetype tagEnd = html.indexOf(QLatin1Char('>'), m.capturedEnd(0));
        const QString tag = html.mid(tagStart, tagEnd < 0 ? -1 : tagEnd + 1 - tagStart);
        const Library library{local, asyncAttribute.match(tag).hasMatch()};
        if (!named->contains(library))
            named->append(library);
        last = m.capturedEnd(2);
    }
    if (last == 0)
        return html;
    out += QStringView(html).mid(last);
    return out;
}

// What a waiting page shows: nothing, but it holds on to the libraries the last lesson named. The
// render process's memory cache lets go of what no document uses, and a page waits for minutes: the
// next lesson would fetch, decode and parse Bootstrap, Font Awesome and MathJax again. Style sheets
// are linked (they style an empty body); scripts are fetched, not run. A script the lesson loads
// async is loaded async here too, and so runs (MathJax, on an empty page): the lesson's async
// request never took a merely preloaded file from the cache.
QString waitingPageText(const QList<Library> &libraries)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head>\n");
    for (const Library &library : libraries) {
        const QString path = QUrl(library.address).path();
        const QString address = library.address.toHtmlEscaped();
        if (path.endsWith(QLatin1String(".css")))
            html += QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">\n").arg(address);
        else if (!path.endsWith(QLatin1String(".js")))
            continue;
        else if (library.async)
            html += QStringLiteral("<script async src=\"%1\"></script>\n").arg(address);
        else
            html += QStringLiteral("<link rel=\"preload\" as=\"script\" href=\"%1\">\n").arg(address);
    }
    return html + QStringLiteral("</head><body></body></html>\n");
}

class Interceptor : public QWebEngineUrlRequestInterceptor {
public:
    Interceptor(BundleServer *bundle, QObject *parent) : QWebEngineUrlRequestInterceptor(parent), m_bundle(bundle) {}

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (!isCdnHost(url.host())) {
            note(url.toString());
            return;
        }
        const QString path = bundlePath(url);
        if (!path.isEmpty() && !m_bundle->fileFor(path).isEmpty()) {
            QUrl local = m_bundle->base().resolved(QUrl(path));
            note(local.toString());
            info.redirect(local);
            return;
        }
        // A library the bundle does not hold (another version, another package) still loads, from
        // the network: a lesson that names it would otherwise lose it without a word.
        const QString address = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
        if (!m_fromNetwork.contains(address)) {
            m_fromNetwork.insert(address);
            qCInfo(lcWebModule).noquote() << "A lesson library came from the network (not in the bundle):" << address;
        }
        note(url.toString());
    }

    QStringList log() const { return {m_log.begin(), m_log.end()}; }
    void clear() { m_log.clear(); }

private:
    void note(QString entry)
    {
        m_log.push_back(std::move(entry));
        if (m_log.size() > kRequestLogSize)
            m_log.pop_front();
    }

    BundleServer *m_bundle;
    std::deque<QString> m_log;
    QSet<QString> m_fromNetwork; // each named in the log once per run
};

web::NavigationKind navigationKind(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeTyped:
    case QWebEnginePage::NavigationTypeReload:
        return web::NavigationKind::Program;
    case QWebEnginePage::NavigationTypeLinkClicked:
        return web::NavigationKind::Link;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return web::NavigationKind::Form;
    case QWebEnginePage::NavigationTypeBackForward:
        return web::NavigationKind::BackForward;
    case QWebEnginePage::NavigationTypeRedirect:
        return web::NavigationKind::Redirect;
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return web::NavigationKind::Other;
}

// Empties the storage of the document's origin: local and session storage, IndexedDB, Cache Storage
// and service workers. The title tells when the asynchronous parts are done.
constexpr auto kClearStorageScript = R"JS((function () {
  var work = [];
  function quietly(f) { try { var p = f(); if (p) work.push(p.catch(function () {})); } catch (e) {} }
  quietly(function () { localStorage.clear(); });
  quietly(function () { sessionStorage.clear(); });
  quietly(function () {
    return indexedDB.databases().then(function (list) {
      return Promise.all(list.map(function (db) {
        return new Promise(function (done) {
          var request = indexedDB.deleteDatabase(db.name);
          // Blocked: a page still holds it open; the deletion goes ahead once it closes.
          request.onsuccess = request.onerror = request.onblocked = function () { done(); };
        });
      }));
    });
  });
  quietly(function () {
    return caches.keys().then(function (keys) { return Promise.all(keys.map(function (k) { return caches.delete(k); })); });
  });
  quietly(function () {
    return navigator.serviceWorker.getRegistrations().then(function (all) {
      return Promise.all(all.map(function (r) { return r.unregister(); }));
    });
  });
  Promise.all(work).then(function () { document.title = '%1'; });
})();
)JS";
constexpr auto kStorageClearedTitle = "velmora-storage-cleared";
// How long the hidden page that clears storage may take before it goes regardless.
constexpr int kClearStorageWaitMs = 10000;

// Hands an address to the desktop. Nothing of it is fetched inside the program first.
void openOutside(const QUrl &url)
{
    qCInfo(lcWebModule).noquote() << "Opening outside the program:"
                                  << url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment).left(200);
    QDesktopServices::openUrl(web::desktopAddress(url));
}

class Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile *profile, QUrl bundle, int session, QObject *parent)
        : QWebEnginePage(profile, parent), m_bundle(std::move(bundle)), m_session(session)
    {
        QWebEngineScript linkActivation;
        linkActivation.setName(QStringLiteral("velmora-link-activation"));
        linkActivation.setSourceCode(QString::fromLatin1(kLinkActivationScript));
        linkActivation.setInjectionPoint(QWebEngineScript::DocumentCreation);
        linkActivation.setWorldId(kInputWorld);
        linkActivation.setRunsOnSubFrames(false);
        scripts().insert(linkActivation);
        connect(this, &QWebEnginePage::renderProcessTerminated, this, [this](RenderProcessTerminationStatus status) {
            if (status != NormalTerminationStatus)
                m_processDied = true;
        });
        // A new window never opens: the address loads in this view, goes to the desktop, or nowhere,
        // decided from the address the request names (the engine fetches nothing for it). The
        // engine's own user-gesture flag is not asked: any key press sets it.
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
            const QUrl url = request.requestedUrl();
            if (decide(url, web::NavigationKind::NewWindow, web::UserInput::None)
                == web::NavigationDecision::LoadHere) {
                if (!m_hooks->acceptNavigation || m_hooks->acceptNavigation(url))
                    load(url);
                return;
            }
            leaveIfTheUsersLink(url, web::NavigationKind::NewWindow);
        });
    }

    // The view saw a click, or Enter, of the user: a link may have been activated.
    void noteUserInput() { m_sinceInput.start(); }

    // A view takes the page: its server origin and its hooks from now on.
    void adopt(QUrl appOrigin, const web::ViewHooks *hooks)
    {
        m_appOrigin = std::move(appOrigin);
        m_hooks = hooks;
        ++m_views;
    }
    // The view is gone: nothing of it may be called any more.
    void release() { m_hooks = &kNoView; }
    // No view has the page: it waits for the next one.
    bool waiting() const { return m_hooks == &kNoView; }
    bool processDied() const { return m_processDied; }
    int views() const { return m_views; }
    // Which user session the page was made in (see ModuleImpl::forgetSession).
    int session() const { return m_session; }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override
    {
        // A waiting page's only message is the engine's note that the scripts it holds for the next
        // lesson were never run: that is the point of it.
        if (waiting())
            return;
        // The page writes what it likes: one escaped, bounded line each (console_line.h).
        switch (level) {
        case InfoMessageLevel:
            qCInfo(lcWebModule).noquote() << web::consoleLine(QStringLiteral("info"), message, line, source);
            break;
        case WarningMessageLevel:
            qCWarning(lcWebModule).noquote() << web::consoleLine(QStringLiteral("warning"), message, line, source);
            break;
        case ErrorMessageLevel:
            qCWarning(lcWebModule).noquote() << web::consoleLine(QStringLiteral("error"), message, line, source);
            break;
        }
    }

    // Every navigation, however it started, goes through the one decision (navigation_policy.h):
    // only the server's site and the bundle load here; a link the user clicked to elsewhere goes to
    // the desktop; nothing local, ever.
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        const web::NavigationKind kind = navigationKind(type);
        // What loads here does not depend on the user's input; what does not, never loads here.
        if (decide(url, kind, web::UserInput::None, isMainFrame) != web::NavigationDecision::LoadHere) {
            if (isMainFrame)
                leaveIfTheUsersLink(url, kind);
            else
                refused(url);
            return false;
        }
        if (isMainFrame && kind != web::NavigationKind::Program && m_hooks->acceptNavigation
            && !m_hooks->acceptNavigation(url))
            return false;
        return true;
    }

    // Handled by newWindowRequested above; no page is ever made for a new window.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    web::NavigationDecision decide(const QUrl &url, web::NavigationKind kind, web::UserInput input,
                                   bool mainFrame = true) const
    {
        return web::decideNavigation(url, kind, input, m_appOrigin, m_bundle, mainFrame);
    }

    // An address that does not load here goes to the desktop only if the user has just activated a
    // link to it. The view saw a click or Enter a moment ago (a page cannot fake those); the page's
    // hidden note (kLinkActivationScript) says whether it landed on a link, and to which address.
    void leaveIfTheUsersLink(const QUrl &url, web::NavigationKind kind)
    {
        const bool inputJustNow = m_sinceInput.isValid() && m_sinceInput.elapsed() < kUserInputWindowMs;
        if (!inputJustNow || decide(url, kind, web::UserInput::LinkActivated) != web::NavigationDecision::OpenOutside) {
            refused(url);
            return;
        }
        QPointer<Page> self(this);
        runJavaScript(QStringLiteral("window.__velmoraTakeLinkActivation ? __velmoraTakeLinkActivation(%1) : ''")
                          .arg(kUserInputWindowMs),
                      kInputWorld, [self, url, kind](const QVariant &activated) {
                          if (!self || self->waiting())
                              return;
                          const QUrl link(activated.toString());
                          const web::UserInput input = !activated.toString().isEmpty() && link == url
                              ? web::UserInput::LinkActivated
                              : web::UserInput::Other;
                          if (self->decide(url, kind, input) == web::NavigationDecision::OpenOutside)
                              openOutside(url);
                          else
                              refused(url);
                      });
    }
    static void refused(const QUrl &url)
    {
        qCInfo(lcWebModule).noquote() << "Refused a navigation to"
                                      << url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment).left(200);
    }

    static inline const web::ViewHooks kNoView;
    QUrl m_appOrigin;
    QUrl m_bundle;
    QElapsedTimer m_sinceInput; // since the user's last click or Enter in the view
    const web::ViewHooks *m_hooks = &kNoView;
    bool m_processDied = false;
    int m_views = 0;
    int m_session = 0;
};

class ModuleImpl;

class ViewImpl final : public QWebEngineView, public web::View {
public:
    ViewImpl(ModuleImpl *module, Page *page, QWidget *parent, const QUrl &appOrigin, web::ViewHooks hooks,
             bool gpuPathsOff);
    ~ViewImpl() override;

    QWidget *widget() override { return this; }
    void setHtml(const QString &html, const QUrl &baseUrl) override;
    void load(const QUrl &url) override
    {
        m_site = url;
        QWebEngineView::load(url);
    }
    void reload() override { QWebEngineView::reload(); }
    QUrl url() const override { return QWebEngineView::url(); }
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        if (done)
            page()->runJavaScript(script, [done = std::move(done)](const QVariant &v) { done(v); });
        else
            page()->runJavaScript(script);
    }
    void setZoomFactor(qreal factor) override { QWebEngineView::setZoomFactor(factor); }
    qreal zoomFactor() const override { return QWebEngineView::zoomFactor(); }
    qint64 renderProcessId() const override { return page()->renderProcessPid(); }

protected:
    // The page's input arrives at a widget the view makes for it (and remakes): every child is
    // watched for the user's clicks and Enter, which may activate a link (see leaveIfTheUsersLink).
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::PaletteChange && page())
            page()->setBackgroundColor(palette().color(QPalette::Window));
        if (e->type() == QEvent::ChildAdded)
            if (QObject *child = static_cast<QChildEvent *>(e)->child(); child && child->isWidgetType())
                child->installEventFilter(this);
        return QWebEngineView::event(e);
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // Only what activates a link: a click (its release) or a tap, or Enter. Typing opens nothing.
        bool activation = false;
        switch (e->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::TouchEnd:
            activation = true;
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(e)->key();
            activation = key == Qt::Key_Return || key == Qt::Key_Enter;
            break;
        }
        default:
            break;
        }
        if (activation && m_page)
            m_page->noteUserInput();
        return QWebEngineView::eventFilter(watched, e);
    }

private:
    ModuleImpl *m_module;
    QPointer<Page> m_page; // gone only if the profile went first, at the very end of a run
    QUrl m_site; // where the page's last document came from
    bool m_clearHistory = false;
    web::ViewHooks m_hooks;
};

class ModuleImpl final : public web::Module {
public:
    explicit ModuleImpl(const QString &moduleDir)
    {
        // A page waiting for its next lesson has no view, so its render process counts as in the
        // background and compresses the large script texts it caches (MathJax, JSXGraph). The next
        // lesson would then spend tens of milliseconds decompressing them before it can run them.
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("CompressParkableStrings"))
            flags += " --disable-features=CompressParkableStrings";
        // For the same reason the script engine, told its process is in the background, soon runs a
        // collection that drops compiled code and lets the memory cache forget what no document
        // holds: MathJax, which the next lesson would then read and compile again (about 200 ms;
        // a first lesson clicked 1.5 s after the warm-up met it in about a third of the runs).
        // The price: the memory that collection would give back stays while a page waits (some
        // 70 MB after a run of lessons), until the waiting page goes (web::kWaitingPageKeepMs), and
        // its render process with it.
        if (!flags.contains("disable-renderer-backgrounding"))
            flags += " --disable-renderer-backgrounding";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
        QtWebEngineCore::initialize();
        // No storage name: an off-the-record profile, cookies and cache in memory only.
        m_profile = new QWebEngineProfile;
        // The engine tears itself down in a routine of the application's destructor, taking every
        // profile's internals with it; ours goes first (routines run newest first).
        s_profile = m_profile;
        qAddPostRoutine([] {
            // Pages go before their profile.
            delete s_spare;
            for (const QPointer<Page> &page : std::as_const(s_clearing))
                delete page.data();
            delete s_profile;
            s_profile = nullptr;
            // The bundle server goes in its own thread, its sockets with it: a thread that ends
            // deletes what was left for deletion in it.
            if (s_bundleThread) {
                s_bundle->deleteLater();
                s_bundleThread->quit();
                s_bundleThread->wait();
                delete s_bundleThread;
                s_bundleThread = nullptr;
            }
        });
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        // Room for every lesson library: the default in-memory cache refuses entries as large as
        // MathJax (2 MB), which would then be read and sent again for every lesson.
        m_profile->setHttpCacheMaximumSize(kHttpCacheBytes);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // The bundle answers from a thread of its own: the first page of a run asks for the
        // libraries while this thread is still busy making the view (and the next page while it
        // lays out the lesson screen); served from here, each waited for it.
        s_bundleThread = new QThread;
        s_bundleThread->setObjectName(QStringLiteral("Lesson libraries"));
        s_bundleThread->start();
        m_bundle = s_bundle = new BundleServer(QDir(moduleDir).filePath(QStringLiteral("lesson-libs")));
        m_bundle->moveToThread(s_bundleThread);
        bool started = false;
        QMetaObject::invokeMethod(
            m_bundle, [this, &started] { started = m_bundle->start(); }, Qt::BlockingQueuedConnection);
        if (!started)
            qCWarning(lcWebModule) << "The lesson library server could not start; lesson libraries will not load";
        m_interceptor = new Interceptor(m_bundle, m_profile);
        m_profile->setUrlRequestInterceptor(m_interceptor);
        m_spareTimer.setSingleShot(true);
        m_spareTimer.setInterval(web::kWaitingPageKeepMs);
        QObject::connect(&m_spareTimer, &QTimer::timeout, [this] { dropSpare(); });
    }

    web::View *createView(QWidget *parent, const QUrl &appOrigin, web::ViewHooks hooks) override
    {
        return new ViewImpl(this, takePage(), parent, appOrigin, std::move(hooks), m_crashes >= 2);
    }

    void prepare(const QUrl &site) override
    {
        if (s_spare) {
            // The page is wanted again soon: its waiting time starts over.
            m_spareTimer.start();
            return;
        }
        auto *page = new Page(m_profile, m_bundle->base(), m_session, m_profile);
        page->release();
        park(page, site);
    }

    // Pages outlive their views: the page of a closed view is kept, emptied, for the next one. Its
    // render process is then already running, with the lesson libraries in its caches, which saves
    // most of the time a lesson takes to open. A page whose render process died is not kept, nor
    // one shown while a screen reader listened (see recycle).
    Page *takePage()
    {
        m_spareTimer.stop();
        if (Page *page = s_spare) {
            s_spare = nullptr;
            if (!page->processDied() && page->session() == m_session)
                return page;
            page->deleteLater();
        }
        return new Page(m_profile, m_bundle->base(), m_session, m_profile);
    }

    // Called by a view as it closes, once the page has left it and before any of its children go.
    void recycle(Page *page, const QUrl &site)
    {
        page->release();
        if (m_accessibilityWatch.seen()) {
            // While the accessibility bridge is on, the engine gives each object of a page's document
            // a screen-reader interface whose lifetime hangs on a child object of the view showing
            // it. The view's end takes those interfaces while the page (and the engine's tree that
            // points at them) would live on, and the next view would hand the screen reader freed
            // memory. So the page goes now, before the view's children do, and a fresh page that no
            // view has shown waits for the next one.
            delete page;
            prepare(site);
            return;
        }
        // A page of a user who has left serves nobody else: its render process holds their pages.
        if (s_spare || page->session() != m_session) {
            page->deleteLater();
            return;
        }
        if (page->processDied() || page->views() >= kViewsPerPage) {
            // Its successor starts now, while nothing is waiting for it, rather than with the next view.
            page->deleteLater();
            prepare(site);
            return;
        }
        park(page, site);
    }

    // An empty document on the site of the next page: it stops whatever the page ran before, and
    // the render process it needs stays up (or starts) for that next page, with the libraries the
    // last lesson named in its caches (see waitingPageText).
    void park(Page *page, const QUrl &site)
    {
        page->setHtml(waitingPageText(m_libraries),
                      isWeb(site) ? site.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                  : QUrl());
        // Nothing of the previous document may stay behind in the history (or a cache of it).
        auto *once = new QObject(page);
        QObject::connect(page, &QWebEnginePage::loadFinished, once, [page, once] {
            delete once;
            page->history()->clear();
        });
        s_spare = page;
        m_spareTimer.start();
    }

    bool hasWaitingPage() const override { return s_spare != nullptr; }

    void dropSpare()
    {
        delete s_spare;
        s_spare = nullptr;
    }

    void setCookie(const QString &name, const QString &value, const QUrl &origin,
                   std::function<void(const QString &)> done) override
    {
        QWebEngineCookieStore *store = m_profile->cookieStore();
        QNetworkCookie cookie(name.toUtf8(), value.toUtf8());
        cookie.setPath(QStringLiteral("/"));
        cookie.setHttpOnly(true);
        cookie.setSecure(origin.scheme() == QLatin1String("https"));
        // The store reports every cookie it takes in; the first one matching ours ends the wait.
        auto *waiter = new QObject(m_profile);
        auto finish = [waiter, done](const QString &error) {
            if (waiter->property("finished").toBool())
                return;
            waiter->setProperty("finished", true);
            waiter->deleteLater();
            if (done)
                done(error);
        };
        QObject::connect(store, &QWebEngineCookieStore::cookieAdded, waiter,
                         [cookie, finish](const QNetworkCookie &added) {
                             if (added.name() == cookie.name() && added.value() == cookie.value())
                                 finish({});
                         });
        QTimer::singleShot(kCookieWaitMs, waiter,
                           [finish] { finish(QStringLiteral("the cookie store did not take the cookie in time")); });
        if (name.isEmpty()) {
            finish(QStringLiteral("the cookie has no name"));
            return;
        }
        // The store only comes up with the profile's network side, which the first page of the run
        // starts: until then it keeps the cookie to itself and reports nothing, and the signed-in
        // page would wait out the whole delay. A page for the site starts now instead (the view
        // made once the cookie is in takes it, its render process already running).
        prepare(origin);
        store->setCookie(cookie, origin);
        // A cookie the store already holds with the same value is not reported again: reading the
        // store back reports every cookie it holds, ours included, after the one just set.
        store->loadAllCookies();
    }

    void clearCookies() override { m_profile->cookieStore()->deleteAllCookies(); }

    void forgetSession(const QUrl &site) override
    {
        // Pages made from now on belong to the next session; the views still open go to their
        // end with their pages, which are not kept (see recycle).
        ++m_session;
        dropSpare();
        clearCookies();
        m_profile->clearHttpCache();
        m_profile->clearAllVisitedLinks();
        // The profile is in memory only, but lives for the whole run: what pages stored on the
        // server's origin stays until a page of that origin empties it. A hidden one does.
        if (!isWeb(site))
            return;
        auto *page = new Page(m_profile, m_bundle->base(), m_session, m_profile);
        page->release();
        s_clearing.removeAll(nullptr);
        s_clearing.append(page);
        auto done = [page] { page->deleteLater(); };
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [page](bool ok) {
            if (ok)
                page->runJavaScript(QString::fromLatin1(kClearStorageScript).arg(QLatin1String(kStorageClearedTitle)));
            else
                qCWarning(lcWebModule) << "The web pages' storage could not be cleared: the page did not load";
        });
        QObject::connect(page, &QWebEnginePage::titleChanged, page, [done](const QString &title) {
            if (title == QLatin1String(kStorageClearedTitle))
                done();
        });
        QTimer::singleShot(kClearStorageWaitMs, page, [done] {
            qCWarning(lcWebModule) << "Clearing the web pages' storage did not finish in time";
            done();
        });
        page->setHtml(QStringLiteral("<!DOCTYPE html><title></title>"),
                      site.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
    }

    QUrl bundleBase() const override { return m_bundle->base(); }

    // The text a view is to load, with its library addresses pointed at the bundle. The libraries it
    // names are the ones waiting pages keep from then on.
    QString pageText(const QString &html)
    {
        QList<Library> named;
        QString text = withBundleAddresses(html, *m_bundle, &named);
        if (!named.isEmpty())
            m_libraries = std::move(named);
        return text;
    }

    QStringList requestsOutside(const QUrl &allowedOrigin) const override
    {
        QStringList outside;
        for (const QString &entry : m_interceptor->log()) {
            const QUrl url(entry);
            // data:, blob: and the like never leave the process.
            const bool network
                = isWeb(url) || url.scheme().startsWith(QLatin1String("ws")) || url.scheme() == QLatin1String("ftp");
            if (entry.startsWith(QLatin1String("blocked "))
                || (network && !sameOrigin(url, m_bundle->base()) && !sameOrigin(url, allowedOrigin)))
                outside << entry;
        }
        return outside;
    }
    void clearRequestLog() override { m_interceptor->clear(); }

    int crashCount() const override { return m_crashes; }
    void setWaitingPageKeepMsForTesting(int ms) override
    {
        m_spareTimer.setInterval(ms);
        if (m_spareTimer.isActive())
            m_spareTimer.start();
    }
    void noteCrash() { ++m_crashes; }

private:
    // Whether the accessibility bridge has been on at any time of this run: a page a view showed
    // then may carry interfaces tied to that view, even if the bridge has gone off since.
    class AccessibilityWatch : public QAccessible::ActivationObserver {
    public:
        AccessibilityWatch() { QAccessible::installActivationObserver(this); }
        ~AccessibilityWatch() override { QAccessible::removeActivationObserver(this); }
        void accessibilityActiveChanged(bool active) override { m_seen = m_seen || active; }
        bool seen() const { return m_seen || QAccessible::isActive(); }

    private:
        bool m_seen = false;
    };

    static inline QThread *s_bundleThread = nullptr;
    static inline BundleServer *s_bundle = nullptr;
    static inline QPointer<QWebEngineProfile> s_profile;
    static inline QPointer<Page> s_spare;
    static inline QList<QPointer<Page>> s_clearing; // hidden pages emptying storage (forgetSession)
    QTimer m_spareTimer;
    AccessibilityWatch m_accessibilityWatch;
    QWebEngineProfile *m_profile;
    BundleServer *m_bundle;
    Interceptor *m_interceptor;
    QList<Library> m_libraries; // bundle libraries the last lesson text named
    int m_crashes = 0;
    int m_session = 0; // bumped when the user leaves
};

ViewImpl::ViewImpl(ModuleImpl *module, Page *page, QWidget *parent, const QUrl &appOrigin, web::ViewHooks hooks,
                   bool gpuPathsOff)
    : QWebEngineView(parent), m_module(module), m_page(page), m_hooks(std::move(hooks))
{
    // The page belongs to the profile, not to the view: it may serve the next view (see takePage).
    page->adopt(appOrigin, &m_hooks);
    page->setZoomFactor(1.0);
    // Until the document paints its own, the page shows the window's background: a dark window
    // never flashes white while a lesson loads and typesets.
    page->setBackgroundColor(palette().color(QPalette::Window));
    setPage(page);
    // A page that served an earlier view keeps no way back into it: its history goes once this
    // view's first document has loaded (later navigations keep theirs).
    m_clearHistory = page->history()->count() > 0;
    // After two render processes died in this run, pages stay off the GPU paths.
    page->settings()->setAttribute(QWebEngineSettings::WebGLEnabled, !gpuPathsOff);
    page->settings()->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, !gpuPathsOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
    connect(page, &QWebEnginePage::loadProgress, this, [this](int p) {
        if (m_hooks.progress)
            m_hooks.progress(p);
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (std::exchange(m_clearHistory, false))
            m_page->history()->clear();
        if (m_hooks.loaded)
            m_hooks.loaded(ok);
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this, module](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                module->noteCrash();
                qCWarning(lcWebModule) << "The page's render process ended abnormally, status" << int(status) << "code"
                                       << exitCode;
                if (m_hooks.crashed)
                    m_hooks.crashed();
            });
}

void ViewImpl::setHtml(const QString &html, const QUrl &baseUrl)
{
    m_site = baseUrl;
    QWebEngineView::setHtml(m_module->pageText(html), baseUrl);
}

ViewImpl::~ViewImpl()
{
    if (!m_page)
        return;
    m_page->disconnect(this);
    // The page leaves the view while the view is whole: what the view holds for it goes first, and
    // the page can then be kept for the next view or deleted (see recycle).
    setPage(nullptr);
    m_module->recycle(m_page, m_site);
}

} // namespace

extern "C" Q_DECL_EXPORT web::Module *velmoraWebModule(int abi, const char *moduleDir)
{
    if (abi != web::kModuleAbi)
        return nullptr;
    static ModuleImpl *module = new ModuleImpl(QString::fromUtf8(moduleDir));
    return module;
}
