// Where the web view sends an address: it shows the server's site and the lesson bundle, hands a
// link the user activated to the desktop (http(s) and mailto only), and refuses the rest.
#include "core/widgets/content_web_view/navigation_policy.h"

#include <gtest/gtest.h>

using web::NavigationDecision;
using web::NavigationKind;
using web::UserInput;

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
    constexpr auto none = UserInput::None; // a script or the engine alone
    constexpr auto typed = UserInput::Other; // the user typed, or clicked something else
    constexpr auto link = UserInput::LinkActivated; // a click on this link, or Enter on it
    const struct {
        const char *url;
        K kind;
        UserInput user;
        NavigationDecision expected;
        bool mainFrame = true;
    } rows[] = {
        // The server's own site and the bundle load in the view, however they are reached.
        {"https://platform.example/dashboard/", K::Link, link, here},
        {"https://platform.example/dashboard/", K::Link, none, here},
        {"https://PLATFORM.example:443/global-test", K::Form, none, here},
        {"https://platform.example/login", K::Redirect, none, here},
        {"https://platform.example/virtual-board/3", K::NewWindow, none, here},
        {"https://platform.example/global-test", K::Program, none, here},
        {"http://127.0.0.1:41234/npm/x.js", K::Other, none, here},
        // The program's own HTML text and an emptied page.
        {"data:text/html;charset=UTF-8,%3Cp%3Ex", K::Program, none, here},
        {"about:blank", K::Program, none, here},
        {"data:text/html,x", K::BackForward, none, here},
        // Another origin: only a click on a link (or a link that asks for a new window) leaves, to
        // the system browser.
        {"https://www.example.org/page", K::Link, link, outside},
        {"http://www.example.org/", K::NewWindow, link, outside},
        {"https://www.example.org/page", K::Link, none, refuse}, // location.href from a script
        {"https://www.example.org/page", K::NewWindow, none, refuse}, // window.open from a script
        // While the user types an answer (or clicks a button), a script gets nowhere either.
        {"https://www.example.org/page", K::Link, typed, refuse},
        {"https://www.example.org/page", K::NewWindow, typed, refuse},
        {"mailto:teacher@example.org", K::Link, typed, refuse},
        {"https://platform.example/dashboard/", K::Link, typed, here},
        {"https://www.example.org/post", K::Form, link, refuse},
        {"https://www.example.org/", K::Redirect, link, refuse}, // meta refresh, server redirect
        {"https://www.example.org/", K::Other, link, refuse},
        {"https://www.example.org/", K::BackForward, link, refuse},
        {"https://www.example.org/", K::Program, none, refuse},
        {"http://platform.example/", K::Link, link, outside}, // another scheme is another origin
        {"https://platform.example:8443/", K::Link, link, outside}, // another port too
        // The mail program, on a click only.
        {"mailto:teacher@example.org", K::Link, link, outside},
        {"mailto:teacher@example.org", K::NewWindow, link, outside},
        {"mailto:teacher@example.org", K::Link, none, refuse},
        // Nothing local, ever, and no other scheme goes to the desktop.
        {"file:///etc/hostname", K::NewWindow, link, refuse},
        {"file:///etc/hostname", K::NewWindow, none, refuse},
        {"file:///etc/", K::Link, link, refuse},
        {"file:///etc/hostname", K::Program, none, refuse},
        {"file:///etc/hostname", K::BackForward, none, refuse},
        {"qrc:/fonts/Inter-Regular.ttf", K::Link, link, refuse},
        {"zoommtg://zoom.us/join?confno=1", K::Link, link, refuse},
        {"tel:+996555000000", K::Link, link, refuse},
        {"javascript:alert(1)", K::Link, link, refuse},
        {"data:text/html,x", K::Link, link, refuse},
        {"blob:https://platform.example/123", K::Link, link, refuse},
        {"https:///nohost", K::Link, link, refuse},
        // Frames inside a page embed the web, never a local file.
        {"https://www.geogebra.org/material/iframe/id/1", K::Other, none, here, false},
        {"data:text/html,x", K::Other, none, here, false},
        {"about:blank", K::Other, none, here, false},
        {"file:///etc/hostname", K::Other, none, refuse, false},
        {"qrc:/x", K::Link, link, refuse, false},
    };
    for (const auto &row : rows) {
        const NavigationDecision got = web::decideNavigation(QUrl(QString::fromUtf8(row.url)), row.kind, row.user,
                                                             server, bundle, row.mainFrame);
        EXPECT_EQ(got, row.expected) << row.url << " kind " << int(row.kind) << " input " << int(row.user) << ": got "
                                     << name(got) << ", expected " << name(row.expected);
    }
}

TEST(NavigationPolicy, WithoutABundleOnlyTheServerIsHome)
{
    const QUrl server(QStringLiteral("http://127.0.0.1:3000"));
    EXPECT_EQ(web::decideNavigation(QUrl(QStringLiteral("http://127.0.0.1:3000/x")), NavigationKind::Other,
                                    UserInput::None, server),
              NavigationDecision::LoadHere);
    // An empty bundle address matches nothing, not every address without a host.
    EXPECT_EQ(web::decideNavigation(QUrl(QStringLiteral("file:///etc/hostname")), NavigationKind::Other,
                                    UserInput::None, server),
              NavigationDecision::Refuse);
    EXPECT_EQ(web::decideNavigation(QUrl(QStringLiteral("http://127.0.0.1:3001/")), NavigationKind::Redirect,
                                    UserInput::None, server),
              NavigationDecision::Refuse);
}

// The mail program is handed the recipients, copies, subject and body only: a page's link cannot
// make it attach a local file or add hidden recipients.
TEST(NavigationPolicy, MailAddressesKeepOnlyWhatTheUserSees)
{
    const struct {
        const char *in;
        const char *out;
    } rows[] = {
        {"mailto:teacher@example.org", "mailto:teacher@example.org"},
        {"mailto:teacher@example.org?subject=Lesson%206&body=Hello%20there%0A",
         "mailto:teacher@example.org?subject=Lesson%206&body=Hello%20there%0A"},
        {"mailto:a@example.org?cc=b@example.org&to=c@example.org",
         "mailto:a@example.org?cc=b@example.org&to=c@example.org"},
        {"mailto:a@example.org?attach=/home/student/.ssh/id_rsa&subject=x", "mailto:a@example.org?subject=x"},
        {"mailto:a@example.org?ATTACH=file:///etc/passwd&Attachment=%2Fetc%2Fshadow", "mailto:a@example.org"},
        {"mailto:a@example.org?%61ttach=/etc/passwd&bcc=spy@example.org&BODY=b", "mailto:a@example.org?BODY=b"},
        {"mailto:a@example.org?subject=x#frag", "mailto:a@example.org?subject=x"},
        {"mailto:?to=a@example.org&x-header=1", "mailto:?to=a@example.org"},
        // Other addresses go as they are.
        {"https://www.example.org/p?attach=1#x", "https://www.example.org/p?attach=1#x"},
    };
    for (const auto &row : rows) {
        const QUrl out = web::desktopAddress(QUrl(QString::fromUtf8(row.in)));
        EXPECT_EQ(out.toString(QUrl::FullyEncoded), QString::fromUtf8(row.out)) << row.in;
    }
}
