#pragma once
// Where an address the web view is asked to show goes. The view shows a lesson or a page of the
// platform's site, not the web: only the server's origin and the lesson-library bundle load inside
// it. An address elsewhere goes to the desktop (the system browser, the mail program) only when the
// user activated a link to it (a click, or Enter on the focused link), and only for http(s) and
// mailto; anything else, a local file above all, goes nowhere. Header-only and free of WebEngine
// types, so that it is tested without a web view.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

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

// What the user did just before the navigation. Typing (an answer in a lesson), or a click on
// anything but a link, gives a page's script nothing: the engine's own notion of a user gesture
// counts any key press, so it is not asked.
enum class UserInput {
    None, // nothing: a script or the engine on its own
    Other, // the user typed, or clicked something that is not a link to this address
    LinkActivated, // the user clicked a link to this very address, or pressed Enter on it, a moment ago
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

// `input`: what the user did just before (see UserInput). `bundle`: where the lesson libraries are
// served from.
inline NavigationDecision decideNavigation(const QUrl &url, NavigationKind kind, UserInput input,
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
    // Elsewhere: only a link the user activated, never a form, a redirect or a script alone (also not
    // one that runs while the user types); and only addresses the desktop opens with a browser or a
    // mail program.
    const bool clicked
        = input == UserInput::LinkActivated && (kind == NavigationKind::Link || kind == NavigationKind::NewWindow);
    const bool desktopScheme = (isHttp(url) && !url.host().isEmpty()) || scheme == QLatin1String("mailto");
    return clicked && desktopScheme ? NavigationDecision::OpenOutside : NavigationDecision::Refuse;
}

// What the desktop is handed for an address the policy sends there. A mail address keeps its
// recipients, copies, subject and body only: "attach=" (a local file the mail program would attach),
// "bcc=" and whatever else a mail program might honour are dropped, as is a fragment. Any other
// address goes as it is.
inline QUrl desktopAddress(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return url;
    static const QStringList kept
        = {QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("subject"), QStringLiteral("body")};
    QStringList fields;
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    for (const auto &[key, value] : query.queryItems(QUrl::FullyEncoded))
        if (kept.contains(QUrl::fromPercentEncoding(key.toLatin1()), Qt::CaseInsensitive))
            fields << key + QLatin1Char('=') + value;
    QUrl out;
    out.setScheme(QStringLiteral("mailto"));
    out.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    if (!fields.isEmpty())
        out.setQuery(fields.join(QLatin1Char('&')), QUrl::TolerantMode);
    return out;
}

} // namespace web
