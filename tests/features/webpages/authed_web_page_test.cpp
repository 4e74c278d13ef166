// The signed-in web pages' pure parts: which site addresses mean "leave", and the style script.
#include "features/webpages/screens/authed_web_page.h"

#include "core/json/json.h"

#include <gtest/gtest.h>

// Two checks that call static functions of AuthedWebPage, so no page or browser view is built. The
// first runs a table of addresses through isExitUrl; the second cuts the script from
// injectionScript into a fixed head, a literal and a fixed tail, and parses the literal back.
TEST(AuthedWebPage, ExitAddresses)
{
    struct Row {
        const char *url;
        bool exit;
    };
    // The path must match whole and in its exact case: "/dashboard" leaves, while "/dashboard/"
    // and "/Dashboard" stay.
    const Row rows[] = {
        {"https://platform.example/dashboard", true},
        {"https://platform.example/login", true},
        {"https://platform.example/", true},
        {"https://platform.example", false}, // no path at all
        {"https://other.example/dashboard?tab=2", true}, // host and query are not looked at
        {"https://platform.example/dashboard/", false},
        {"https://platform.example/dashboard/stats", false},
        {"https://platform.example/Dashboard", false},
        {"https://platform.example/global-test", false},
        {"https://platform.example/login#top", true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(AuthedWebPage::isExitUrl(QUrl(QString::fromUtf8(row.url))), row.exit) << row.url;
    EXPECT_FALSE(AuthedWebPage::isExitUrl(std::nullopt));
}

TEST(AuthedWebPage, StyleSheetGoesInAsAJsonStringLiteral)
{
    // Both kinds of quote, a backslash, bare and paired line ends: each would break the script if
    // pasted in unescaped.
    const QString css
        = QStringLiteral(".a::after { content: \"it's\"; }\n.b { font-family: 'X' }\r\n/* \\ </script> */");
    const QString script = AuthedWebPage::injectionScript(css);
    const QString head = QStringLiteral("(function() { var s = document.createElement('style'); s.textContent = ");
    const QString tail = QStringLiteral("; document.head.appendChild(s); })();");
    ASSERT_TRUE(script.startsWith(head)) << script.toStdString();
    ASSERT_TRUE(script.endsWith(tail)) << script.toStdString();
    const QString literal = script.mid(head.size(), script.size() - head.size() - tail.size());
    // A raw line break inside a quoted JavaScript string is a syntax error, so line ends must
    // arrive escaped.
    EXPECT_FALSE(literal.contains(u'\n'));
    EXPECT_FALSE(literal.contains(u'\r'));
    // The literal reads back as exactly the style sheet.
    const vjson::Value back = vjson::parse(literal.toStdString());
    ASSERT_TRUE(back.is_string());
    EXPECT_EQ(vjson::toQString(back.get_string()), css);
}
