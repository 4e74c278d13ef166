/*
 * Checks how TeX fragments become plain Unicode text, first through tables of input and expected
 * output, then on random texts, and last through the widget that shows the result. The table tests
 * hand a rewriting function to one shared helper, which compares escaped forms so that a failure
 * stays readable. The random test runs the same text through the code under test and through a
 * reference in math_reference, and reports where they differ. The widget tests build real widgets,
 * so a QApplication must exist before they run. Each test sets up its own data, so their order
 * does not matter.
 */
#include "core/text/math_unicode.h"
#include "core/widgets/math_text.h"
#include "math_regex_reference.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QTest>

#include <QTextDocument>
#include <QTextOption>
#include <gtest/gtest.h>

#include <random>

using math_detail::texToUnicode;
using math_detail::toSub;
using math_detail::toSup;

namespace {

// One table case: the text handed to a rewriting function and the exact text it must return,
// blanks included.
struct Row {
    QString input;
    QString expected;
};

QString lone(char16_t unit) { return QString(QChar(unit)); }

// A readable form of a text for failure messages: control characters and non-ASCII as \uXXXX.
std::string shown(const QString &text)
{
    std::string out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            out += char(c.unicode());
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toStdString();
    }
    return out;
}

// Runs a whole table through one function. The parameter is a plain function pointer, so a lambda
// with captures does not fit. Both sides pass through shown(), which makes a difference in
// invisible characters readable, and EXPECT_EQ lets the remaining rows run after a mismatch.
void expectRows(const std::vector<Row> &rows, QString (*rewrite)(const QString &))
{
    for (const Row &r : rows)
        EXPECT_EQ(shown(rewrite(r.input)), shown(r.expected)) << "input: " << shown(r.input);
}

} // namespace

TEST(RenderMath, RewritesEachDelimitedFragmentAndKeepsTheRest)
{
    const QString rtl = QStringLiteral(u"\u0645\u0639\u0627\u062F\u0644\u0629");
    const QString emoji = QStringLiteral(u"\U0001F600");
    // Two of the last rows trace the passes. In "$$\($$ x \)" the double-dollar pass leaves "\(",
    // which then opens an inline fragment with the rest and gives "x". In "$$a$b$$" the inner
    // dollar prevents a double-dollar match, so the single-dollar pass takes "$a$" from the second
    // character on and leaves "$ab$$". Reordering the passes would change such results.
    expectRows(
        {
            {QString(), QString()},
            // Without delimiters nothing changes, backslashes and carets included.
            {QStringLiteral("plain \\alpha x^2 a_1 \\frac{1}{2}"),
             QStringLiteral("plain \\alpha x^2 a_1 \\frac{1}{2}")},
            {QStringLiteral("$x^2 + \\frac{1}{2}$"), QStringLiteral(u"x\u00B2 + 1/2")},
            {QStringLiteral("$$\\frac{a}{b}$$"), QStringLiteral("a/b")},
            {QStringLiteral("$$a\nb$$"), QStringLiteral("a b")},
            {QStringLiteral("\\[x^2\\]"), QStringLiteral(u"x\u00B2")},
            {QStringLiteral("\\[a\n\\le b\\]"), QStringLiteral(u"a \u2264 b")},
            {QStringLiteral("\\(x_1\\)"), QStringLiteral(u"x\u2081")},
            // Shortest match: two inline fragments, not one spanning both.
            {QStringLiteral("\\(a\\) and \\(b\\)"), QStringLiteral("a and b")},
            {QStringLiteral("\\[a\\]\\]"), QStringLiteral("a\\]")},
            // Text between fragments is kept unit for unit: runs of blanks, tabs, CR LF, RTL, emoji.
            {QStringLiteral("Let  $x$\tand\r\n\\(y\\) ") + rtl + emoji + QStringLiteral(u"\u00A0$$z$$ end."),
             QStringLiteral("Let  x\tand\r\ny ") + rtl + emoji + QStringLiteral(u"\u00A0z end.")},
            // An unpaired surrogate elsewhere in the text does not stop the rewriting.
            {lone(0xD800) + QStringLiteral("$x^2$") + lone(0xDC00),
             lone(0xD800) + QStringLiteral(u"x\u00B2") + lone(0xDC00)},
            // Empty fragments are not fragments.
            {QStringLiteral("$$"), QStringLiteral("$$")},
            {QStringLiteral("$$$$"), QStringLiteral("$$$$")},
            {QStringLiteral("a \\[\\] b \\(\\)"), QStringLiteral("a \\[\\] b \\(\\)")},
            {QStringLiteral("$$$x$$"), QStringLiteral("$x")},
            // Prices are fragments too, and the fragment is trimmed.
            {QStringLiteral("It costs $5 and $10 today"), QStringLiteral("It costs 5 and10 today")},
            // A single-dollar fragment stops at a line feed, not at a carriage return.
            {QStringLiteral("$a\nb$"), QStringLiteral("$a\nb$")},
            {QStringLiteral("$a\rb$"), QStringLiteral("a b")},
            {QStringLiteral("$a$ $b\n$c$"), QStringLiteral("a $b\nc")},
            // Each pass works on what the one before wrote.
            {QStringLiteral("$$\\($$ x \\)"), QStringLiteral("x")},
            {QStringLiteral("$$a$b$$"), QStringLiteral("$ab$$")},
        },
        renderMathToUnicode);
}

TEST(TexToUnicode, Commands)
{
    // The rows also fix how far each rule reaches. An argument of \text may not contain braces, so
    // "\text{a{b}}" falls to the general rule that drops backslash and braces. \quad is taken even
    // as the start of a longer name, hence "rant" from "\quadrant". Spacing commands turn into
    // blanks, and runs of blanks then shrink to one: "a\quad b" gives "a b". The last row shows
    // that no-break, em and ideographic spaces count as blanks as well.
    expectRows(
        {
            {QStringLiteral("\\text{if } x > 0"), QStringLiteral("if x > 0")},
            {QStringLiteral("\\mathrm{d}x + \\mathbf{v} + \\mathit{k}"), QStringLiteral("dx + v + k")},
            {QStringLiteral("\\operatorname{sgn}(x)"), QStringLiteral("sgn(x)")},
            // Not a text command: the name stays, the braces go.
            {QStringLiteral("\\textbf{x}"), QStringLiteral("textbfx")},
            {QStringLiteral("\\text{a{b}}"), QStringLiteral("textab")},
            {QStringLiteral("\\log x + \\sin^2 y"), QStringLiteral(u"log x + sin\u00B2 y")},
            {QStringLiteral("\\mathbb{R}"), QStringLiteral("mathbbR")},
            {QStringLiteral("a\\,b\\;c\\:d\\!e"), QStringLiteral("a b c d e")},
            {QStringLiteral("a\\quad b\\qquad c"), QStringLiteral("a b c")},
            {QStringLiteral("\\quadrant"), QStringLiteral("rant")},
            {QStringLiteral("a \\\\ b\\\\c"),
             QStringLiteral("a b\\c")}, // "\\c" loses one backslash to the command rule first
            {QStringLiteral("a\\\\\\b"), QStringLiteral("a b")},
            {QStringLiteral("\\\\\\"), QStringLiteral("\\")},
            {QStringLiteral("\\"), QStringLiteral("\\")},
            {QStringLiteral("  a \t\n b  "), QStringLiteral("a b")},
            {QStringLiteral(u"\u00A0a\u2003\u2028b\u3000"), QStringLiteral("a b")},
        },
        texToUnicode);
}

TEST(TexToUnicode, FractionsAndRoots)
{
    // Parentheses depend on length: an argument of one unit stands bare, a longer one is wrapped.
    // "\frac{\frac{1}{2}}{3}" becomes "\frac{1/2}{3}" first, and as "1/2" has three units the
    // result is "(1/2)/3". The same rule wraps a root of 2 inside a fraction, since the sign and
    // the digit make two units. Fraction arguments are trimmed before they are measured, so "{ a
    // }" counts as one. A root with an index wraps its radicand even when that is a single letter.
    // The form without braces works for \frac but not for \dfrac.
    expectRows(
        {
            {QStringLiteral("\\frac{1}{2}"), QStringLiteral("1/2")},
            {QStringLiteral("\\dfrac{x+1}{2x}"), QStringLiteral("(x+1)/(2x)")},
            {QStringLiteral("\\tfrac{ a }{ b }"), QStringLiteral("a/b")},
            {QStringLiteral("\\frac{}{}"), QStringLiteral("/")},
            {QStringLiteral("\\frac{\\frac{1}{2}}{3}"), QStringLiteral("(1/2)/3")},
            {QStringLiteral("\\frac{1}{\\dfrac{2}{3}}"), QStringLiteral("1/(2/3)")},
            // Fractions and roots repeat until nothing changes, so deeper nesting and roots inside
            // fractions resolve too.
            {QStringLiteral("\\frac{\\frac{\\frac{1}{2}}{3}}{4}"), QStringLiteral("((1/2)/3)/4")},
            {QStringLiteral("\\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}"),
             QStringLiteral(u"(-b \u00B1 \u221A(b\u00B2-4ac))/(2a)")},
            {QStringLiteral("\\frac{\\sqrt[3]{x}}{\\frac12}"), QStringLiteral(u"(\u00B3\u221A(x))/(1/2)")},
            {QStringLiteral("\\sqrt{\\frac{\\sqrt{2}}{2}}"), QStringLiteral(u"\u221A((\u221A2)/2)")},
            {QStringLiteral("\\sqrt[\\frac{1}{\\sqrt{n}}]{x}"), QStringLiteral(u"^(1/(\u221An))\u221A(x)")},
            // An unbalanced argument still stops the rounds: what is left keeps its names.
            {QStringLiteral("\\frac{\\sqrt{x}{2}"), QStringLiteral(u"frac\u221Ax2")},
            {QStringLiteral("\\frac12"), QStringLiteral("1/2")},
            {QStringLiteral("\\frac a\n b + c"), QStringLiteral("a/b + c")},
            {QStringLiteral("\\dfrac12"), QStringLiteral("dfrac12")},
            {QStringLiteral("\\frac{1}2"), QStringLiteral("frac12")},
            {QStringLiteral("\\sqrt{x}"), QStringLiteral(u"\u221Ax")},
            {QStringLiteral("\\sqrt{x+1}"), QStringLiteral(u"\u221A(x+1)")},
            {QStringLiteral("\\sqrt{ 2 }"), QStringLiteral(u"\u221A2")},
            {QStringLiteral("\\sqrt{}"), QStringLiteral(u"\u221A")},
            // A longer radicand is kept as written, inner blanks included.
            {QStringLiteral("\\sqrt{ x+1 }"), QStringLiteral(u"\u221A( x+1 )")},
            {QStringLiteral("\\sqrt{\\frac{1}{2}}"), QStringLiteral(u"\u221A(1/2)")},
            {QStringLiteral("\\sqrt[3]{x}"), QStringLiteral(u"\u00B3\u221A(x)")},
            {QStringLiteral("\\sqrt[n]{27}"), QStringLiteral(u"\u207F\u221A(27)")},
            {QStringLiteral("\\sqrt[]{x}"), QStringLiteral(u"\u221A(x)")},
            {QStringLiteral("\\sqrt[k]{x}"), QStringLiteral(u"^k\u221A(x)")},
            {QStringLiteral("\\sqrt[ab]{x}^2"), QStringLiteral(u"^(ab)\u221A(x)\u00B2")},
            // The fall-back caret of an index is not a power for the later steps.
            {QStringLiteral("\\sqrt[{]{y}}"), QStringLiteral(u"^\u221A(y)")},
            {QStringLiteral("\\sqrt[3]x"), QStringLiteral("sqrt[3]x")},
            {QStringLiteral("\\sqrt[\\sqrt[\\sqrt[2]{x}"), QStringLiteral(u"^(sqrt[sqrt[2)\u221A(x)")},
        },
        texToUnicode);
}

TEST(TexToUnicode, SizingAndSymbolNeighbours)
{
    // A sizing command is removed, but its delimiter stays, even the dot of "\left.". The arrows
    // show the limits: "\leftarrow" is left for the symbol table, while "\leftrightarrow" loses
    // "\left" and the remaining "rightarrow" has no backslash to make it a command. "\bigger"
    // likewise loses "\bigg" and leaves "er". A symbol name ends at a digit or underscore, so
    // "\pi2" and "\pi_2" both give the letter. In "90^\circ" the caret remains, because the degree
    // sign has no raised form here.
    expectRows(
        {
            {QStringLiteral("\\left( x \\right)"), QStringLiteral("( x )")},
            {QStringLiteral("\\left[\\frac{a}{b}\\right]"), QStringLiteral("[a/b]")},
            {QStringLiteral("\\left.\\frac{d}{dx}\\right|"), QStringLiteral(".d/(dx)|")},
            {QStringLiteral("\\bigl( x \\bigr) \\Big( \\biggr) \\Bigg|"), QStringLiteral("( x ) ( ) |")},
            {QStringLiteral("\\bigger"), QStringLiteral("er")},
            {QStringLiteral("\\leftarrow \\rightarrow \\Leftarrow"), QStringLiteral(u"\u2190 \u2192 \u21D0")},
            {QStringLiteral("\\leftrightarrow"), QStringLiteral("rightarrow")},
            // "\left" goes first, then a "\right" that its removal closed up.
            {QStringLiteral("\\\\leftright"), QString()},
            {QStringLiteral("\\alpha\\beta"), QStringLiteral(u"\u03B1\u03B2")},
            {QStringLiteral("\\le \\leq \\lex"), QStringLiteral(u"\u2264 \u2264 lex")},
            {QStringLiteral("\\in \\int \\infty \\notin"), QStringLiteral(u"\u2208 \u222B \u221E \u2209")},
            {QStringLiteral("\\int_0^1 x\\,dx"), QStringLiteral(u"\u222B\u2080\u00B9 x dx")},
            {QStringLiteral("\\ne \\neq \\nu"), QStringLiteral(u"\u2260 \u2260 \u03BD")},
            {QStringLiteral("\\to \\top"), QStringLiteral(u"\u2192 top")},
            {QStringLiteral("\\cdot \\cdots \\cdotp"), QStringLiteral(u"\u00B7 \u22EF cdotp")},
            {QStringLiteral("\\circ \\degree 90^\\circ"), QStringLiteral(u"\u00B0 \u00B0 90^\u00B0")},
            {QStringLiteral("\\sum \\Sigma \\prod \\Pi"), QStringLiteral(u"\u03A3 \u03A3 \u03A0 \u03A0")},
            {QStringLiteral("\\pi2 \\pi_2"), QStringLiteral(u"\u03C02 \u03C0\u2082")},
            {QStringLiteral("\\\\alpha"), QStringLiteral(u"\\\u03B1")},
        },
        texToUnicode);
}

TEST(TexToUnicode, SuperscriptsAndSubscripts)
{
    const QString emoji = QStringLiteral(u"\U0001F600");
    // A script is converted as a whole or not at all: "e^{x+1}" keeps its caret because "x" has no
    // raised form, while "a_{x+1}" has a lowered form for each unit. Without braces one unit is
    // taken. In "x^ 2" that is the blank, so the caret goes and "2" stays normal; in "x^^2" it is
    // the second caret, so "2" is not raised. Nested braces resolve from the inside: "x_{^{k}}"
    // first becomes "x_{^k}", whose two units then need parentheses.
    expectRows(
        {
            {QStringLiteral("x^2 + y^{10}"), QStringLiteral(u"x\u00B2 + y\u00B9\u2070")},
            {QStringLiteral("x^{2n}"), QStringLiteral(u"x\u00B2\u207F")},
            {QStringLiteral("x^{-1} e^{i}"), QStringLiteral(u"x\u207B\u00B9 e\u2071")},
            {QStringLiteral("e^{x+1}"), QStringLiteral("e^(x+1)")},
            {QStringLiteral("x^a"), QStringLiteral("x^a")},
            {QStringLiteral("x^{a^2}"), QStringLiteral(u"x^(a\u00B2)")},
            {QStringLiteral("x^{^}2"), QStringLiteral(u"x^\u00B2")},
            {QStringLiteral("x^^2"), QStringLiteral("x^^2")},
            {QStringLiteral("x^{2 3}"), QStringLiteral(u"x\u00B2 \u00B3")},
            {QStringLiteral("x^{ } y^{}"), QStringLiteral("x y")},
            {QStringLiteral("x^ 2"), QStringLiteral("x 2")},
            {QStringLiteral("x^"), QStringLiteral("x^")},
            {QStringLiteral("x^\n2"), QStringLiteral("x^ 2")},
            {QStringLiteral("a_{12}"), QStringLiteral(u"a\u2081\u2082")},
            {QStringLiteral("a_{ij}"), QStringLiteral("a_(ij)")},
            {QStringLiteral("x_1 x_n x_b"), QStringLiteral(u"x\u2081 x\u2099 x_b")},
            {QStringLiteral("a_{x+1}"), QStringLiteral(u"a\u2093\u208A\u2081")},
            {QStringLiteral("x_{a_1}"), QStringLiteral(u"x_(a\u2081)")},
            {QStringLiteral("x_{k}^{m}"), QStringLiteral("x_k^m")},
            {QStringLiteral("x_{^{2}}"), QStringLiteral(u"x_\u00B2")},
            {QStringLiteral("x_{^{k}}"), QStringLiteral("x_(^k)")},
            // Code units: one unit of a surrogate pair after "^", two units inside braces.
            {QStringLiteral("x^") + emoji, QStringLiteral("x^") + emoji},
            {QStringLiteral("x^{") + emoji + QStringLiteral("}"), QStringLiteral("x^(") + emoji + QStringLiteral(")")},
            {lone(0xDC00) + QStringLiteral("^2_") + lone(0xD800),
             lone(0xDC00) + QStringLiteral(u"\u00B2_") + lone(0xD800)},
        },
        texToUnicode);
}

TEST(MathScripts, TablesAndFallBacks)
{
    // Source and target are matched by index, so each target must be a single UTF-16 unit; one
    // surrogate pair in the table would shift the entries after it. Going through the entire table
    // catches a wrong or missing entry that no hand-written row uses.
    for (qsizetype i = 0; i < math_reference::kSupFrom.size(); ++i)
        EXPECT_EQ(toSup(math_reference::kSupFrom.mid(i, 1)), math_reference::kSupTo.mid(i, 1)) << i;
    for (qsizetype i = 0; i < math_reference::kSubFrom.size(); ++i)
        EXPECT_EQ(toSub(math_reference::kSubFrom.mid(i, 1)), math_reference::kSubTo.mid(i, 1)) << i;
    // One unit without a raised form spoils the whole argument: "2x" gives "^(2x)", although "2"
    // alone would convert. The parentheses again depend on units, which is why a single emoji, two
    // units long, is wrapped while "x" is not.
    const std::vector<Row> supRows = {
        {QString(), QString()},
        {QStringLiteral(" "), QStringLiteral(" ")},
        {QStringLiteral("2 3"), QStringLiteral(u"\u00B2 \u00B3")},
        {QStringLiteral("x"), QStringLiteral("^x")},
        {QStringLiteral("2x"), QStringLiteral("^(2x)")},
        {QStringLiteral("a"), QStringLiteral("^a")}, // "a" has a subscript form only
        {QStringLiteral("\t"), QStringLiteral("^\t")}, // only the blank passes through
        {QStringLiteral(u"\U0001F600"), QStringLiteral(u"^(\U0001F600)")},
    };
    expectRows(supRows, toSup);
    // "a" and "e" have lowered forms, in contrast to the raised table above, and the blank between
    // them passes through. "ij" falls back as a pair.
    expectRows(
        {
            {QStringLiteral("ij"), QStringLiteral("_(ij)")},
            {QStringLiteral("n"), QStringLiteral(u"\u2099")},
            {QStringLiteral("2"), QStringLiteral(u"\u2082")},
            {QStringLiteral("b"), QStringLiteral("_b")},
            {QStringLiteral("a e"), QStringLiteral(u"\u2090 \u2091")},
        },
        toSub);
}

TEST(MathSymbols, EveryCommandGivesItsSymbolOnlyAsAWholeName)
{
    // The command column holds names without a backslash, so the test adds it. Going through all
    // reference rows also covers names that begin with another name, such as "le" and "leq", where
    // a match on the shorter one would leave letters behind.
    for (const auto &row : math_reference::kSymbolRows) {
        const QString name = QLatin1String(row.command);
        EXPECT_EQ(shown(texToUnicode(QStringLiteral("\\") + name)), shown(QString(QChar(row.symbol)))) << row.command;
        // Followed by a letter it is another (unknown) command and keeps its name.
        EXPECT_EQ(texToUnicode(QStringLiteral("\\") + name + QStringLiteral("Z")), name + QStringLiteral("Z"))
            << row.command;
    }
}

// The scanners must give what the literal patterns give, for every text. Random strings of pieces
// that make the rules interact find the corners that hand-picked rows miss.
TEST(RenderMath, MatchesTheLiteralPatternsOnRandomTexts)
{
    // The fixed seed makes a failure repeatable. The generator's sequence is set by the standard,
    // but the distributions are not, so another standard library may produce other texts from the
    // same seed.
    std::mt19937 rng(20240611);
    const QStringList &pieces = math_reference::tokens();
    // Both bounds are inclusive, hence the minus one. The list of pieces must not be empty, or the
    // upper bound would fall below the lower.
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    // Zero pieces are allowed, so the empty text is among the possible cases.
    std::uniform_int_distribution<int> length(0, 28);
    int mismatches = 0;
    // Stops early so that one broken rule does not flood the log. The limit is tested between
    // texts and a text can count twice, so the total may end at six: four before, two more from
    // the last one.
    for (int n = 0; n < 4000 && mismatches < 5; ++n) {
        QString text;
        // The length is drawn once, then one piece per round. An extra draw anywhere in this loop
        // would change all the texts that follow.
        for (int k = length(rng); k > 0; --k)
            text += pieces[pick(rng)];
        // The same string serves as the inside of a fragment and as a full text with delimiters,
        // so the two functions are each compared on it.
        const QString expectedTex = math_reference::texToUnicode(text);
        const QString expectedText = math_reference::renderMathToUnicode(text);
        // The strings themselves are compared here; the escaped form is built for the message.
        // ADD_FAILURE does not end the test, so the second comparison still runs.
        if (texToUnicode(text) != expectedTex) {
            ++mismatches;
            ADD_FAILURE() << "fragment: " << shown(text) << "\n got: " << shown(texToUnicode(text))
                          << "\nwant: " << shown(expectedTex);
        }
        if (renderMathToUnicode(text) != expectedText) {
            ++mismatches;
            ADD_FAILURE() << "text: " << shown(text) << "\n got: " << shown(renderMathToUnicode(text))
                          << "\nwant: " << shown(expectedText);
        }
    }
}

// --- The widget ------------------------------------------------------------------------------------

namespace {

// Horizontal extent of the pixels that differ from the background.
std::pair<int, int> inkColumns(const QImage &image)
{
    // The top left pixel stands for the background, so the drawing must leave that corner empty.
    const QRgb background = image.pixel(0, 0);
    // The start values make the first ink pixel win both comparisons. An image without ink returns
    // the width and -1, so a negative second value tells the caller that nothing was drawn.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// Column of the highest pixel that differs from the background.
int topInkColumn(const QImage &image)
{
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                return x;
        }
    }
    return -1;
}

} // namespace

TEST(MathTextWidget, ShowsTheRewrittenTextAsPlainText)
{
    // Holds tags, an ampersand and both inline delimiters, so that an interpretation as markup
    // would show up in text() as well as in the width.
    MathText w(QStringLiteral("<b>$x^2$</b> & \\(\\alpha\\)"));
    EXPECT_EQ(w.text(), QStringLiteral(u"<b>x\u00B2</b> & \u03B1"));
    EXPECT_EQ(w.accessibleName(), w.text());
    EXPECT_EQ(w.sourceText(), QStringLiteral("<b>$x^2$</b> & \\(\\alpha\\)"));
    // Markup would hide the tags; shown as plain text they take room.
    MathText bare(QStringLiteral("$x^2$"));
    // Thirteen characters are compared with two. With the tags hidden six would remain, so the
    // factor of three separates the cases while leaving room for different glyph widths.
    EXPECT_GT(w.sizeHint().width(), 3 * bare.sizeHint().width());
}

TEST(MathTextWidget, KeyboardSelectionCopiesTheFormula)
{
    MathText w(QStringLiteral("Solve $x^2 = 4$"));
    w.resize(300, 60);
    w.show();
    // Empties the clipboard first, so that text left from earlier cannot satisfy the check below.
    QApplication::clipboard()->clear();
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    // The selection holds the rewritten text and not the TeX source, and the copy must match it.
    EXPECT_EQ(w.selectedText(), QStringLiteral(u"Solve x\u00B2 = 4"));
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(u"Solve x\u00B2 = 4"));
    EXPECT_TRUE(w.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

TEST(MathTextWidget, MouseDragSelects)
{
    MathText w(QStringLiteral("$\\alpha + \\beta$ and more words"));
    w.resize(400, 60);
    w.show();
    // Aims at the middle of the first line, whatever the font height. Press, move and release
    // share this height, so the drag runs along one line.
    const int y = w.fontMetrics().height() / 2 + 1;
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(1, y));
    QTest::mouseMove(&w, QPoint(w.width() - 2, y));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(w.width() - 2, y));
    EXPECT_TRUE(w.hasSelectedText());
    // Checks just the beginning, because where the drag ends within the words depends on the font.
    EXPECT_TRUE(w.selectedText().startsWith(QStringLiteral(u"\u03B1 + \u03B2")));
}

TEST(MathTextWidget, WrapsAndFollowsTheLayoutDirection)
{
    MathText w(QStringLiteral("The roots of $x^2 - 5x + 6 = 0$ are $x_1 = 2$ and $x_2 = 3$."));
    // The narrow layout must need more than twice the height of the wide one, so breaking into two
    // lines is not enough.
    EXPECT_GT(w.heightForWidth(80), 2 * w.heightForWidth(1000));

    MathText shortText(QStringLiteral("$a^2$"));
    shortText.resize(400, 40);
    const auto [ltrFirst, ltrLast] = inkColumns(shortText.grab().toImage());
    shortText.setLayoutDirection(Qt::RightToLeft);
    const auto [rtlFirst, rtlLast] = inkColumns(shortText.grab().toImage());
    // An image without ink has to stop the test here. It would give -1 as the last column and the
    // full width as the first, and both comparisons below would then pass with nothing drawn.
    ASSERT_GE(ltrLast, 0);
    ASSERT_GE(rtlLast, 0);
    // 200 is half of the width set above: the short text must lie entirely in the left half, and
    // after the switch entirely in the right half.
    EXPECT_LT(ltrLast, 200);
    EXPECT_GT(rtlFirst, 200);

    // The paragraph direction comes from the text, left to right by default, in either layout: a
    // formula without letters keeps its order, an Urdu sentence reads right to left.
    const struct {
        // The text as given to the widget, with the paragraph direction expected from its
        // rewritten form. The second row ends in dots, which have no direction of their own.
        QString text;
        Qt::LayoutDirection paragraph;
    } rows[] = {
        {QStringLiteral("$(\\frac{1}{2})/3 \\le 4$"), Qt::LeftToRight},
        {QStringLiteral("$W$........"), Qt::LeftToRight},
        {QStringLiteral(u"\u0645\u0639\u0627\u062F\u0644\u0629 $x^2$"), Qt::RightToLeft},
    };
    for (const auto &row : rows) {
        // Each text is tried in both layouts and must give the same paragraph direction, which
        // shows that the widget's own layout does not decide it. A new label for each round keeps
        // earlier settings out.
        for (const Qt::LayoutDirection layout : {Qt::LeftToRight, Qt::RightToLeft}) {
            MathText label(row.text);
            label.setLayoutDirection(layout);
            label.resize(400, 40);
            // Finds the document through the QObject tree, so the widget has to keep it as a child
            // object. The pointer is checked with ASSERT because the next line dereferences it.
            auto *document = label.findChild<QTextDocument *>();
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(document->defaultTextOption().textDirection(), row.paragraph) << row.text.toStdString();
        }
    }
}

TEST(MathTextWidget, AppliesTheStyle)
{
    QFont big;
    big.setPixelSize(40);
    MathText styled(QStringLiteral("$x^2$"), big, QColor(0xFF, 0, 0));
    MathText plain(QStringLiteral("$x^2$"));
    EXPECT_GT(styled.sizeHint().height(), plain.sizeHint().height());
    // Gives the widget its full preferred size before grabbing, so that the text is not cut off in
    // the image.
    styled.resize(styled.sizeHint());
    const QImage image = styled.grab().toImage();
    bool red = false;
    // Looks for one pixel of exactly the requested colour and stops there. Smoothed edges blend
    // with the background, so a match needs a fully covered pixel, which the 40 pixel font makes
    // likely.
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = QColor(image.pixel(x, y)) == QColor(0xFF, 0, 0);
    EXPECT_TRUE(red);
}

TEST(MathTextWidget, RewritesOnlyWhenTheTextChanges)
{
    MathText w;
    w.setText(QStringLiteral("$x^2$"));
    w.setText(QStringLiteral("$x^2$"));
    // Two equal calls count once, and creating the empty widget adds nothing to the count.
    EXPECT_EQ(w.renderCount(), 1);
    w.setText(QStringLiteral("$x^3$"));
    EXPECT_EQ(w.text(), QStringLiteral(u"x\u00B3"));
    // A changed source counts again; reading text() in between does not.
    EXPECT_EQ(w.renderCount(), 2);
}
