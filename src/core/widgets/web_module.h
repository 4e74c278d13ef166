#pragma once
// The web-view module. Qt WebEngine lives in its own shared library (velmora_web), loaded the first
// time a web page opens, so that start-up never maps Chromium. This header is everything the rest of
// the program sees of it: plain abstract classes, no WebEngine types, no Qt meta-objects (a class
// with signals compiled into both binaries would not connect across them).
//
// The module keeps one profile for the whole run, in memory only: cookies and cache never reach the
// disk. Lesson libraries that the page names on public content-delivery networks are served from
// the program's own bundle when it holds them (others load from their address, and are logged).
// The view shows only the server's site and the bundle (content_web_view/navigation_policy.h).
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

namespace web {

// Bumped whenever a class below changes shape; a module built for another version is refused.
inline constexpr int kModuleAbi = 5;

// How long a page whose view closed waits for the next view before it goes, and its render process
// with it. Long enough for a reader who goes back to the course and on to its next lesson; past
// that, the next lesson is prepared again when the user shows it is coming (lesson_warmup.h). A
// minute after the last lesson, five minutes' wait left the program and its processes with some
// 80 MiB more (bench/lesson_bench), held on native screens for nothing.
inline constexpr int kWaitingPageKeepMs = 30 * 1000;

struct ViewHooks {
    std::function<void(int percent)> progress; // 0..100
    std::function<void(bool ok)> loaded; // a page finished loading
    // A navigation of the main frame to the server's site that the page started (a link, a form, a
    // script). Return false to cancel it. Absent: every such navigation goes ahead. Navigations
    // elsewhere never get here: they go to the desktop or nowhere.
    std::function<bool(const QUrl &url)> acceptNavigation;
    std::function<void()> crashed; // the render process ended abnormally
};

// One web view. Its widget belongs to the parent given at creation; deleting the widget deletes
// the view, so callers keep a QPointer to widget() and touch the view only while it lives.
class View {
public:
    virtual ~View() = default;
    virtual QWidget *widget() = 0;
    // Loads an HTML text as a document at baseUrl (relative addresses resolve against it).
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
    // Runs script in the page; `done` (optional) gets the result once the page has answered.
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> done = {}) = 0;
    virtual void setZoomFactor(qreal factor) = 0;
    virtual qreal zoomFactor() const = 0;
    // The page's render process (0 while it has none); for tests and diagnostics.
    virtual qint64 renderProcessId() const = 0;
};

class Module {
public:
    virtual ~Module() = default;
    // `appOrigin`: the server origin; a link the user clicks to elsewhere opens in the system browser.
    virtual View *createView(QWidget *parent, const QUrl &appOrigin, ViewHooks hooks) = 0;
    // Starts a page, and with it a render process, for the next view unless one is already waiting
    // (whose waiting time then starts again): for a screen that will show a page as soon as its data
    // arrives. `site`: where that page will come from. A closed view's page waits for the next view
    // the same way.
    virtual void prepare(const QUrl &site) = 0;
    // Whether a page waits for the next view (its render process running).
    virtual bool hasWaitingPage() const = 0;
    // Sets a cookie for `origin` in the profile's store and calls `done` once the store holds it
    // (an empty text) or with the reason it failed.
    virtual void setCookie(const QString &name, const QString &value, const QUrl &origin,
                           std::function<void(const QString &error)> done)
        = 0;
    // Forgets every cookie of the profile.
    virtual void clearCookies() = 0;
    // The signed-in user left: forgets everything their pages left in the profile. Its cookies,
    // HTTP cache and visited links; the local storage, session storage, IndexedDB databases, Cache
    // Storage and service workers of `site` (the server's origin, where every page of the program
    // lives); and the pages kept for the next view, whose render processes hold the last ones.
    // Storage is cleared by a hidden page in the background.
    virtual void forgetSession(const QUrl &site) = 0;

    // Where the lesson libraries are served from (a loopback address), and the requests the views
    // made anywhere else than the bundle, or than `allowedOrigin`; for tests and diagnostics.
    virtual QUrl bundleBase() const = 0;
    virtual QStringList requestsOutside(const QUrl &allowedOrigin) const = 0;
    virtual void clearRequestLog() = 0;
    // How many render processes crashed in this run. After the second one, views created from then
    // on turn off the page's GPU paths (WebGL, accelerated canvas).
    virtual int crashCount() const = 0;
    // Tests: how long a page whose view closed waits for the next view before it goes, and its
    // render process with it (kWaitingPageKeepMs otherwise).
    virtual void setWaitingPageKeepMsForTesting(int ms) = 0;
};

// The module, loaded on the first call. Null when it cannot be loaded; `error` then tells why.
Module *module(QString *error = nullptr);
// Whether the module has been loaded in this process (start-up checks rely on it staying false).
bool isModuleLoaded();
// Tests: module() answers as if the module could not be loaded, with `error`, until this is called
// again with an empty text.
void pretendMissingForTesting(const QString &error);

} // namespace web

// The one symbol the module exports.
extern "C" {
using VelmoraWebModuleFactory = web::Module *(*)(int abi, const char *moduleDir);
}
