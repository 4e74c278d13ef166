// Screens take every colour from the theme (AppTheme tokens and NamedColors), so that each has a
// dark value and the light and dark choices live in one place. This walks the feature sources and
// fails on any colour written as a literal, naming the file and line.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Source text passes through three steps: comments are blanked, the rest is split into lines, and
// the lines are searched with a table of regular expressions whose hits become messages. One test
// feeds short snippets to these steps, the other feeds them the files found on disk. The root of
// the tree comes from the environment variable when it is set and not empty, otherwise from the
// path compiled in, so a moved checkout can still be scanned. Matching goes line by line, so a
// pattern sees no more than one line at a time.
QString sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("VELMORA_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(VELMORA_SOURCE_DIR) : fromEnv;
}

// The text with comments blanked out (line breaks kept, so line numbers stay right). String and
// character literals, raw strings included, are kept: colours hide in style sheets too.
QString withoutComments(const QString &src)
{
    // Reading goes through src and writing through out. Both keep the same length, so an index
    // found in one is valid in the other.
    QString out = src;
    const qsizetype n = src.size();
    qsizetype i = 0;
    // Blanks the half-open range from..to, and k < n keeps it inside the text whatever end it is
    // given.
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != u'\n')
                out[k] = u' ';
    };
    while (i < n) {
        const QChar c = src[i];
        const QChar next = i + 1 < n ? src[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            // The range stops before the line break, which the next round steps over as an
            // ordinary character. A comment on a last line without a break runs to n.
            const qsizetype end = src.indexOf(u'\n', i);
            blank(i, end < 0 ? n : end);
            i = end < 0 ? n : end;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = src.indexOf(QStringLiteral("*/"), i + 2);
            blank(i, end < 0 ? n : end + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'R' && next == u'"'
                   && (i == 0 || !(src[i - 1].isLetterOrNumber() || src[i - 1] == u'_')
                       || QStringView(u"uUL8").contains(src[i - 1]))) {
            // An R after a letter, digit or underscore is the tail of an identifier and does not
            // get here, unless that character is one of the encoding prefix letters u, U, L or 8.
            // The text between the quote and the bracket is the delimiter.
            const qsizetype open = src.indexOf(u'(', i + 2);
            if (open < 0)
                break;
            // For R"x(...)x" the delimiter is x and the end looked for is )x". With no delimiter
            // it is )". Quotes, slashes and line breaks inside the raw string are therefore passed
            // over untouched.
            const QString close = u')' + src.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = src.indexOf(close, open + 1);
            i = end < 0 ? n : end + close.size();
        } else if (c == u'"' || c == u'\'') {
            ++i;
            while (i < n && src[i] != c && src[i] != u'\n') {
                if (src[i] == u'\\')
                    ++i;
                ++i;
            }
            // Steps past the closing quote or the line break. i may end up beyond n here, which
            // simply ends the outer loop.
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// A kind of literal: the words that name it in a failure and the expression searched for anywhere
// in a line.
struct Pattern {
    const char *what;
    QRegularExpression re;
};

const QList<Pattern> &patterns()
{
    // Built on first use and kept, so the expressions are not constructed again for each line.
    // Kinds may overlap: QColor(0xFF0F4376) is reported as a QColor built from a literal and as a
    // 32-bit number. The number pattern wants exactly eight hex digits, which is why 0xFFFF
    // passes.
    static const QList<Pattern> list = {
        {"QColor built from a literal",
         QRegularExpression(uR"(QColor\s*\(\s*(0x|\d|"#|QStringLiteral\s*\(\s*"#|u"#|Qt::))"_s)},
        {"QColor::fromRgb* of a number", QRegularExpression(uR"(QColor::fromRgba?F?\s*\(\s*(0x|[\d.]+\s*[,)]))"_s)},
        {"32-bit ARGB number", QRegularExpression(uR"(\b0[xX][0-9a-fA-F]{8}\b)"_s)},
        {"hex colour in a string", QRegularExpression(uR"(#([0-9a-fA-F]{8}|[0-9a-fA-F]{6}|[0-9a-fA-F]{3})\b)"_s)},
        {"CSS rgb()/rgba()", QRegularExpression(uR"(\brgba?\s*\(\s*\d)"_s)},
        {"CSS colour keyword",
         QRegularExpression(
             uR"(\b(color|background|background-color|border-color)\s*:\s*(white|black|red|blue|gray|grey|green)\b)"_s)},
        {"Qt global colour",
         QRegularExpression(
             uR"(\bQt::(white|black|red|green|blue|cyan|magenta|yellow|gray|lightGray|darkGray|darkRed|darkGreen|darkBlue|darkCyan|darkMagenta|darkYellow|transparent|color0|color1)\b)"_s)},
        {"theme tested by hand (use a named colour)", QRegularExpression(uR"((\.dark|\bdark)\s*\?)"_s)},
    };
    return list;
}

// Every hit in `text` as "file:line: what: the line".
QStringList findings(const QString &file, const QString &text)
{
    QStringList out;
    // Matching uses the blanked lines while the message quotes the original ones. Both splits give
    // the same number of lines because blanking keeps the breaks, so index i means the same line
    // in each.
    const QStringList lines = withoutComments(text).split(u'\n');
    const QStringList original = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const Pattern &p : patterns()) {
            if (p.re.match(lines[i]).hasMatch())
                out << QStringLiteral("%1:%2: %3: %4")
                           .arg(file)
                           .arg(i + 1)
                           .arg(QLatin1String(p.what), original.value(i).trimmed());
        }
    }
    return out;
}

} // namespace

// The scanner itself: each pattern fires on its literal and stays quiet in comments and on
// named colours.
TEST(ColourLiterals, PatternTable)
{
    const struct {
        const char *code;
        bool flagged;
    } rows[] = {
        {"p.setPen(QColor(0xFF0F4376));", true},
        {"p.setPen(QColor(255, 255, 255, 220));", true},
        {R"(QColor c(QStringLiteral("#0f4376"));)", true},
        {"p.setBrush(QColor::fromRgba(0xFFEF4444));", true},
        {"p.setBrush(QColor::fromRgbF(0.2, 0.4, 0.6));", true},
        {"return QColor::fromRgbF(1 - (1 - c.redF()) * share, 1, 1);", false},
        {"constexpr QRgb kBrand = 0xFF0F4376;", true},
        {R"(w->setStyleSheet("QLabel { background: #155B9A; }");)", true},
        {R"(w->setStyleSheet("border: 1px solid rgba(100, 116, 139, 0.5);");)", true},
        {R"(w->setStyleSheet("color: white;");)", true},
        {"icon->setColor(Qt::white);", true},
        {"pal.setColor(QPalette::Base, Qt::transparent);", true},
        {"const QColor c = t.dark ? a : b;", true},
        {R"x(const auto s = R"(<style>body { background: #ffffff; }</style>)";)x", true},
        {"p.setPen(t.colors.onBrand); // was Qt::white, #ffffff", false},
        {"/* QColor(0xFF0F4376) */ p.setBrush(t.palette.primary);", false},
        {R"(const QString url = "https://example.org/#top";)", false},
        {"const QString icon = AppTheme::isDark() ? lightIcon : darkIcon;", false},
        {"QColor shadow(0, 0, 0, t.dark ? 90 : 45);", true},
        {"if (dark) return;", false},
        {"p.setBrush(AppColors::withAlpha(t.colors.tutor, 0.10));", false},
        {"constexpr int kMax = 0xFFFF;", false},
    };
    for (const auto &r : rows) {
        // A row asks whether there was a hit at all, not which pattern made it or how many did.
        const QStringList hits = findings(QStringLiteral("x.cpp"), QString::fromUtf8(r.code));
        EXPECT_EQ(!hits.isEmpty(), r.flagged) << r.code << "\n" << hits.join(u'\n').toStdString();
    }
    // The line number is the line's own, past comments and raw strings spanning lines.
    const QStringList hits
        = findings(QStringLiteral("x.cpp"), QStringLiteral("/* a\n b */\nconst auto s = R\"(\n)\";\nQt::black;\n"));
    // The comment takes the first two lines and the raw string the next two, so Qt::black stands
    // on the fifth. A lost line break would shift that number.
    ASSERT_EQ(hits.size(), 1);
    EXPECT_TRUE(hits.constFirst().startsWith(u"x.cpp:5: ")) << hits.constFirst().toStdString();
}

TEST(ColourLiterals, NoneUnderFeatures)
{
    const QString root = QDir(sourceDir()).filePath(QStringLiteral("src/features"));
    // Stops at a wrong root, where the walk would find nothing and report no literals.
    ASSERT_TRUE(QDir(root).exists()) << root.toStdString();
    QStringList all;
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // An unreadable file ends the test instead of being passed over as if it held no colours.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        all << findings(QDir(sourceDir()).relativeFilePath(path), QString::fromUtf8(f.readAll()));
    }
    // An empty walk must not count as success, so at least one file has to have been read.
    EXPECT_GT(files, 0);
    EXPECT_TRUE(all.isEmpty()) << "colour literals under src/features (use a named theme colour):\n"
                               << all.join(u'\n').toStdString();
}
