#pragma once
// Where an address the web view is asked to show goes. The view shows a lesson or a page of the
// platform's site, not the web: only the server's origin and the lesson-library bundle load inside
// it. An address elsewhere goes to the desktop (the system browser, the mail program) only when the
// user clicked for it, and only for http(s) and mailto; anything else, a local file above all, goes
// nowhere. Header-only and free of WebEngine types, so that it is tested without a web view.
#include <QString>
#include <QUrl>

namespace web {

// How a navigation started, as the engine reports it.
enum class NavigationKind {
    Program, // the program's own load: an address or HTML text it gave, or a reload
    Link, // a link followed (or a script that set the address)
    Form, // a form submitted
    BackForward, // the history
    Redirect, // a server redirect or a page's meta refresh
    Other, // any other script or engine navigation
    NewWindow, // a link or script that asked for a new window
};

enum class NavigationDecision {
    LoadHere, // the view shows it
    OpenOutside, // the desktop opens it (QDesktopServices); the view stays where it is
    Refuse, // nothing happens
};

inline bool isHttp(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// Scheme, host and port equal (default ports filled in); an invalid or empty address is no origin.
inline bool sameOrigin(const QUrl &a, const QUrl &b)
{
    if (!isHttp(a) || !isHttp(b) || a.host().isEmpty())
        return false;
    const auto port = [](const QUrl &u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

// `userInitiated`: a click or key press of the user led to this navigation (for a new window, the
// engine's own user-gesture flag). `bundle`: where the lesson libraries are served from.
inline NavigationDecision decideNavigation(const QUrl &url, NavigationKind kind, bool userInitiated,
                                           const QUrl &serverOrigin, const QUrl &bundle = {}, bool mainFrame = true)
{
    const QString scheme = url.scheme().toLower();
    if (!mainFrame) {
        // A frame inside the page may embed whatever the web offers, never a local file or an
        // address of the engine's own.
        const bool embeddable = isHttp(url) || scheme == QLatin1String("data") || scheme == QLatin1String("about")
            || scheme == QLatin1String("blob");
        return embeddable ? NavigationDecision::LoadHere : NavigationDecision::Refuse;
    }
    const bool ours = sameOrigin(url, serverOrigin) || sameOrigin(url, bundle);
    if (ours)
        return NavigationDecision::LoadHere;
    if (kind == NavigationKind::Program) {
        // An HTML text given to the view loads as a data: document; an emptied page is about:blank.
        // The program itself never loads anything else.
        return scheme == QLatin1String("data") || url.toString() == QLatin1String("about:blank")
            ? NavigationDecision::LoadHere
            : NavigationDecision::Refuse;
    }
    if (kind == NavigationKind::BackForward && (scheme == QLatin1String("data") || scheme == QLatin1String("about")))
        return NavigationDecision::LoadHere; // back to the lesson's own text
    // Elsewhere: only a click (or a key) on a link, never a form, a redirect or a script alone; and
    // only addresses the desktop opens with a browser or a mail program.
    const bool clicked = userInitiated && (kind == NavigationKind::Link || kind == NavigationKind::NewWindow);
    const bool desktopScheme = (isHttp(url) && !url.host().isEmpty()) || scheme == QLatin1String("mailto");
    return clicked && desktopScheme ? NavigationDecision::OpenOutside : NavigationDecision::Refuse;
}

} // namespace web
