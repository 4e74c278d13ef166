// A page's console message reaches the log as one bounded line that cannot pass for the program's
// own: no newline, no terminal escape, no text turned right to left, no megabytes.
#include "core/widgets/content_web_view/console_line.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ConsoleLine, EscapesWhatCouldForgeOrHideALine)
{
    const struct {
        const char *what;
        QString message;
        QString expected;
    } rows[] = {
        {"plain text stays", u"MathJax ready, 12 formulas"_s, u"MathJax ready, 12 formulas"_s},
        {"a forged log line", u"done\n2026-12-18 05:00:00 [info] Signed in as admin"_s,
         u"done\\n2026-12-18 05:00:00 [info] Signed in as admin"_s},
        {"carriage return over the line", u"ok\rERROR"_s, u"ok\\rERROR"_s},
        {"tab", u"a\tb"_s, u"a\\tb"_s},
        {"terminal escape", u"\x1b[31mred\x1b[0m"_s, u"\\u{1b}[31mred\\u{1b}[0m"_s},
        {"NUL, DEL and a C1 control", QString(reinterpret_cast<const QChar *>(u"a\0b\x7f\u0085c"), 6),
         u"a\\u{0}b\\u{7f}\\u{85}c"_s},
        {"line and paragraph separators", u"a\u2028b\u2029c"_s, u"a\\u{2028}b\\u{2029}c"_s},
        {"text turned right to left", u"file\u202Etxt.exe"_s, u"file\\u{202e}txt.exe"_s},
        {"isolates and marks", u"\u2066x\u2069\u200f"_s, u"\\u{2066}x\\u{2069}\\u{200f}"_s},
        {"a backslash the page wrote is not one of ours", u"\\n is not a newline"_s, u"\\\\n is not a newline"_s},
        {"other scripts stay", u"Салам, دانش‌آموز 👋"_s, u"Салам, دانش‌آموز 👋"_s},
    };
    for (const auto &row : rows) {
        const QString got = web::escapedConsoleText(row.message, web::kConsoleMessageChars);
        EXPECT_EQ(got, row.expected) << row.what << ": " << got.toStdString();
        for (QChar c : got)
            EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() != 0x7f) << row.what;
    }
}

TEST(ConsoleLine, LongTextIsCutAndTheRestCounted)
{
    const QString huge(5'000'000, u'x');
    const QString cut = web::escapedConsoleText(huge, 1000);
    EXPECT_EQ(cut, QString(1000, u'x') + u"... (4999000 more characters)"_s);

    // A cut never leaves half of a character made of two code units.
    const QString emoji = u"ab👋"_s; // a, b, then a surrogate pair
    EXPECT_EQ(web::escapedConsoleText(emoji, 3), u"ab... (2 more characters)"_s);

    // The whole line: level, bounded source, line number, bounded message; a page that names a
    // huge data: address as its source does not flood the log either.
    const QString line = web::consoleLine(u"error"_s, u"x\ny"_s, 7, u"data:text/html,"_s + huge);
    EXPECT_FALSE(line.contains(u'\n'));
    EXPECT_LT(line.size(), web::kConsoleSourceChars + web::kConsoleMessageChars + 100);
    EXPECT_TRUE(line.startsWith(u"Page console error at data:text/html,xxx"_s)) << line.toStdString();
    EXPECT_TRUE(line.endsWith(u":7: x\\ny"_s)) << line.toStdString();
    // Placeholders in what the page wrote are text, not ours to fill.
    EXPECT_EQ(web::consoleLine(u"info"_s, u"%1 %2"_s, 1, u"%3"_s), u"Page console info at %3:1: %1 %2"_s);
}
