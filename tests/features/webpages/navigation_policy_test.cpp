// Where the web view sends an address: it shows the server's site and the lesson bundle, hands a
// link the user clicked to the desktop (http(s) and mailto only), and refuses the rest.
#include "core/widgets/content_web_view/navigation_policy.h"

#include <gtest/gtest.h>

using web::NavigationDecision;
using web::NavigationKind;

namespace {

const char *name(NavigationDecision d)
{
    switch (d) {
    case NavigationDecision::LoadHere:
        return "load here";
    case NavigationDecision::OpenOutside:
        return "open outside";
    case NavigationDecision::Refuse:
        return "refuse";
    }
    return "?";
}

} // namespace

TEST(NavigationPolicy, DecidesEveryWayAPageCanLeave)
{
    const QUrl server(QStringLiteral("https://platform.example"));
    const QUrl bundle(QStringLiteral("http://127.0.0.1:41234/"));
    using K = NavigationKind;
    constexpr auto here = NavigationDecision::LoadHere;
    constexpr auto outside = NavigationDecision::OpenOutside;
    constexpr auto refuse = NavigationDecision::Refuse;
    const struct {
        const char *url;
        K kind;
        bool user;
        NavigationDecision expected;
        bool mainFrame = true;
    } rows[] = {
        // The server's own site and the bundle load in the view, however they are reached.
        {"https://platform.example/dashboard/", K::Link, true, here},
        {"https://platform.example/dashboard/", K::Link, false, here},
        {"https://PLATFORM.example:443/global-test", K::Form, false, here},
        {"https://platform.example/login", K::Redirect, false, here},
        {"https://platform.example/virtual-board/3", K::NewWindow, false, here},
        {"https://platform.example/global-test", K::Program, false, here},
        {"http://127.0.0.1:41234/npm/x.js", K::Other, false, here},
        // The program's own HTML text and an emptied page.
        {"data:text/html;charset=UTF-8,%3Cp%3Ex", K::Program, false, here},
        {"about:blank", K::Program, false, here},
        {"data:text/html,x", K::BackForward, false, here},
        // Another origin: only a click on a link (or a link that asks for a new window) leaves, to
        // the system browser.
        {"https://www.example.org/page", K::Link, true, outside},
        {"http://www.example.org/", K::NewWindow, true, outside},
        {"https://www.example.org/page", K::Link, false, refuse}, // location.href from a script
        {"https://www.example.org/page", K::NewWindow, false, refuse}, // window.open from a script
        {"https://www.example.org/post", K::Form, true, refuse},
        {"https://www.example.org/", K::Redirect, true, refuse}, // meta refresh, server redirect
        {"https://www.example.org/", K::Other, true, refuse},
        {"https://www.example.org/", K::BackForward, true, refuse},
        {"https://www.example.org/", K::Program, false, refuse},
        {"http://platform.example/", K::Link, true, outside}, // another scheme is another origin
        {"https://platform.example:8443/", K::Link, true, outside}, // another port too
        // The mail program, on a click only.
        {"mailto:teacher@example.org", K::Link, true, outside},
        {"mailto:teacher@example.org", K::NewWindow, true, outside},
        {"mailto:teacher@example.org", K::Link, false, refuse},
        // Nothing local, ever, and no other scheme goes to the desktop.
        {"file:///etc/hostname", K::NewWindow, true, refuse},
        {"file:///etc/hostname", K::NewWindow, false, refuse},
        {"file:///etc/", K::Link, true, refuse},
        {"file:///etc/hostname", K::Program, false, refuse},
        {"file:///etc/hostname", K::BackForward, false, refuse},
        {"qrc:/fonts/Inter-Regular.ttf", K::Link, true, refuse},
        {"zoommtg://zoom.us/join?confno=1", K::Link, true, refuse},
        {"tel:+996555000000", K::Link, true, refuse},
        {"javascript:alert(1)", K::Link, true, refuse},
        {"data:text/html,x", K::Link, true, refuse},
        {"blob:https://platform.example/123", K::Link, true, refuse},
        {"https:///nohost", K::Link, true, refuse},
        // Frames inside a page embed the web, never a local file.
        {"https://www.geogebra.org/material/iframe/id/1", K::Other, false, here, false},
        {"data:text/html,x", K::Other, false, here, false},
        {"about:blank", K::Other, false, here, false},
        {"file:///etc/hostname", K::Other, false, refuse, false},
        {"qrc:/x", K::Link, true, refuse, false},
    };
    for (const auto &row : rows) {
        const NavigationDecision got = web::decideNavigation(QUrl(QString::fromUtf8(row.url)), row.kind, row.user,
                                                             server, bundle, row.mainFrame);
        EXPECT_EQ(got, row.expected) << row.url << " kind " << int(row.kind) << " user " << row.user << ": got "
                                     << name(got) << ", expected " << name(row.expected);
    }
}

TEST(NavigationPolicy, WithoutABundleOnlyTheServerIsHome)
{
    const QUrl server(QStringLiteral("http://127.0.0.1:3000"));
    EXPECT_EQ(
        web::decideNavigation(QUrl(QStringLiteral("http://127.0.0.1:3000/x")), NavigationKind::Other, false, server),
        NavigationDecision::LoadHere);
    // An empty bundle address matches nothing, not every address without a host.
    EXPECT_EQ(web::decideNavigation(QUrl(QStringLiteral("file:///etc/hostname")), NavigationKind::Other, false, server),
              NavigationDecision::Refuse);
    EXPECT_EQ(
        web::decideNavigation(QUrl(QStringLiteral("http://127.0.0.1:3001/")), NavigationKind::Redirect, false, server),
        NavigationDecision::Refuse);
}
