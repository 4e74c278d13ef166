/*
 * Finds the delimited math in a text and rewrites each piece to plain Unicode through a fixed
 * chain of replacements. renderMathToUnicode() runs one pass per delimiter style and hands the
 * inside of each match to texToUnicode(), which resolves fractions and roots from the inside out,
 * then symbols, then superscripts and subscripts, and at the end drops the markup that is left.
 * Each step works on the output of the one before, so their order is part of the result. The
 * tables and patterns are constant and built once; no state is kept between calls.
 */
#pragma once
// The TeX rewriting written the slow, literal way: one QRegularExpression per rule, each pattern as
// the rule states it. The production code uses hand-written scanners; the tests and the fuzz target
// compare the two.
//
// PCRE2 runs in UTF mode on QString, so this version only holds for texts without surrogates (PCRE2
// refuses unpaired ones, and "." would take a pair as one character). It marks fall-back carets and
// underscores with two private-use characters, so texts holding those are outside its range too.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace math_reference {

// Stands for a caret that has already been dealt with. "^{ab}" has no superscript form and becomes
// this mark plus "(ab)"; with a real caret the later single-character rule would match "^(" and
// turn the bracket into a superscript one.
inline constexpr QChar kCaretMark{char16_t(0xE000)};
inline constexpr QChar kUnderscoreMark{char16_t(0xE001)};

// A precondition for callers to test: texToUnicode() does not check it, and at its end turns each
// mark character into a caret or an underscore, even one that was in the input.
inline bool inRange(QStringView text)
{
    for (const QChar c : text) {
        if (c.isSurrogate() || c == kCaretMark || c == kUnderscoreMark)
            return false;
    }
    return true;
}

// The script tables: each character of the first string maps to the same position of the second.
inline const QString kSupFrom = QStringLiteral("0123456789+-=()ni");
// Must stay as long as kSupFrom and in its order, because script() uses the position found in one
// as the index into the other. The last two are the forms of n and i.
inline const QString kSupTo = QStringLiteral(u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079"
                                             u"\u207A\u207B\u207C\u207D\u207E\u207F\u2071");
inline const QString kSubFrom = QStringLiteral("0123456789+-=()aeinx");
// Here the letters are a, e, i, n and x, so the set differs from the superscripts: "x" can be
// lowered but not raised.
inline const QString kSubTo = QStringLiteral(u"\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089"
                                             u"\u208A\u208B\u208C\u208D\u208E\u2090\u2091\u1D62\u2099\u2093");

// One command name, written without its backslash, and the character that replaces it.
struct SymbolRow {
    const char *command;
    char16_t symbol;
};

// In table order.
inline constexpr SymbolRow kSymbolRows[] = {
    {"cdot", 0x00B7},       {"times", 0x00D7},      {"div", 0x00F7},
    {"pm", 0x00B1},         {"mp", 0x2213},         {"leq", 0x2264},
    {"le", 0x2264},         {"geq", 0x2265},        {"ge", 0x2265},
    {"neq", 0x2260},        {"ne", 0x2260},         {"approx", 0x2248},
    {"equiv", 0x2261},      {"sim", 0x223C},        {"infty", 0x221E},
    {"to", 0x2192},         {"rightarrow", 0x2192}, {"leftarrow", 0x2190},
    {"Rightarrow", 0x21D2}, {"Leftarrow", 0x21D0},  {"Leftrightarrow", 0x21D4},
    {"int", 0x222B},        {"sum", 0x03A3},        {"prod", 0x03A0},
    {"partial", 0x2202},    {"in", 0x2208},         {"notin", 0x2209},
    {"subset", 0x2282},     {"subseteq", 0x2286},   {"cup", 0x222A},
    {"cap", 0x2229},        {"emptyset", 0x2205},   {"forall", 0x2200},
    {"exists", 0x2203},     {"angle", 0x2220},      {"perp", 0x22A5},
    {"parallel", 0x2225},   {"triangle", 0x25B3},   {"degree", 0x00B0},
    {"circ", 0x00B0},       {"bullet", 0x2022},     {"ldots", 0x2026},
    {"dots", 0x2026},       {"cdots", 0x22EF},      {"alpha", 0x03B1},
    {"beta", 0x03B2},       {"gamma", 0x03B3},      {"delta", 0x03B4},
    {"epsilon", 0x03B5},    {"varepsilon", 0x03B5}, {"zeta", 0x03B6},
    {"eta", 0x03B7},        {"theta", 0x03B8},      {"iota", 0x03B9},
    {"kappa", 0x03BA},      {"lambda", 0x03BB},     {"mu", 0x03BC},
    {"nu", 0x03BD},         {"xi", 0x03BE},         {"pi", 0x03C0},
    {"rho", 0x03C1},        {"sigma", 0x03C3},      {"tau", 0x03C4},
    {"upsilon", 0x03C5},    {"phi", 0x03C6},        {"varphi", 0x03C6},
    {"chi", 0x03C7},        {"psi", 0x03C8},        {"omega", 0x03C9},
    {"Gamma", 0x0393},      {"Delta", 0x0394},      {"Theta", 0x0398},
    {"Lambda", 0x039B},     {"Xi", 0x039E},         {"Pi", 0x03A0},
    {"Sigma", 0x03A3},      {"Phi", 0x03A6},        {"Psi", 0x03A8},
    {"Omega", 0x03A9},
};

// \s and "." of the rules. PCRE2 without Unicode properties knows only ASCII white space, and its "."
// stops at a line feed only, so both are spelled out.
inline const QString kWhite = QStringLiteral(
    "[\\t\\n\\x{0B}\\f\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}]");
inline const QString kDot = QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");

// Calls replacement with each match, left to right, and inserts what it returns literally. The
// result is not scanned again within the same call, so text that only becomes a match through a
// replacement has to wait for another pass.
template<class Replacement>
QString replaceAll(const QString &text, const QRegularExpression &re, Replacement replacement)
{
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the stretch between the previous match and this one unchanged.
        out += QStringView(text).sliced(last, m.capturedStart() - last);
        out += replacement(m);
        last = m.capturedEnd();
    }
    // The rest after the last match, or the whole text when nothing matched.
    out += QStringView(text).sliced(last);
    return out;
}

// Converts all of the text or none of it. With the superscript table "2n" gives "²ⁿ", but in "2k"
// the k has no entry, so the part already built is dropped and the result is the mark plus "(2k)";
// a lone "k" gets the mark without brackets. Spaces are kept and do not prevent the conversion,
// and empty text gives an empty result, without a mark.
inline QString script(const QString &text, const QString &from, const QString &to, QChar mark)
{
    QString out;
    for (const QChar c : text) {
        const qsizetype k = from.indexOf(c);
        if (k >= 0)
            out += to[k];
        else if (c == u' ')
            out += c;
        else
            return text.size() == 1 ? mark + text : mark + QStringLiteral("(") + text + QStringLiteral(")");
    }
    return out;
}

inline QString sup(const QString &text, QChar mark = u'^') { return script(text, kSupFrom, kSupTo, mark); }

inline QString sub(const QString &text, QChar mark = u'_') { return script(text, kSubFrom, kSubTo, mark); }

// Brackets anything longer than one character, so that the slash keeps its operands together: "
// a+b " gives "(a+b)", "12" gives "(12)" and "x" stays "x".
inline QString fractionPart(const QString &group)
{
    const QString t = group.trimmed();
    return t.size() > 1 ? QStringLiteral("(") + t + QStringLiteral(")") : t;
}

inline QRegularExpression pattern(const QString &p) { return QRegularExpression(p); }

// Rewrites the inside of one formula. The input must satisfy inRange(), since the marks are used
// as working characters along the way.
inline QString texToUnicode(QString t)
{
    using M = QRegularExpressionMatch;
    static const QRegularExpression textCmd
        = pattern(QStringLiteral("\\\\(?:text|mathrm|mathbf|mathit|operatorname)\\{([^{}]*)\\}"));
    // The groups exclude braces, so only a fraction with no braces inside its parts matches.
    // Nested ones therefore resolve from the inside: "\frac{\frac{1}{2}}{3}" becomes
    // "\frac{1/2}{3}" and, in the next pass, "(1/2)/3".
    static const QRegularExpression frac = pattern(QStringLiteral("\\\\[dt]?frac\\{([^{}]*)\\}\\{([^{}]*)\\}"));
    // The form without braces takes one word character for each part, so "\frac12" gives "1/2".
    // Without the Unicode option \w covers ASCII letters, digits and the underscore only.
    static const QRegularExpression bareFrac
        = pattern(QStringLiteral("\\\\frac") + kWhite + QStringLiteral("*(\\w)") + kWhite + QStringLiteral("*(\\w)"));
    static const QRegularExpression rootN = pattern(QStringLiteral("\\\\sqrt\\[([^\\]]*)\\]\\{([^{}]*)\\}"));
    static const QRegularExpression root = pattern(QStringLiteral("\\\\sqrt\\{([^{}]*)\\}"));
    // The lookahead leaves "\leftarrow" and "\rightarrow" whole for the symbol table, which runs
    // later.
    static const QRegularExpression left = pattern(QStringLiteral("\\\\left(?!arrow)"));
    static const QRegularExpression right = pattern(QStringLiteral("\\\\right(?!arrow)"));
    static const QRegularExpression big = pattern(QStringLiteral("\\\\[Bb]igg?[lr]?"));
    // Each pattern refuses a following letter, so "\le" does not match inside "\leq", nor "\in"
    // inside "\int". Short names may therefore stand before longer ones in the table.
    static const std::vector<std::pair<QRegularExpression, QString>> symbols = [] {
        std::vector<std::pair<QRegularExpression, QString>> v;
        for (const SymbolRow &row : kSymbolRows)
            v.emplace_back(pattern(QRegularExpression::escape(QStringLiteral("\\") + QLatin1String(row.command))
                                   + QStringLiteral("(?![a-zA-Z])")),
                           QString(QChar(row.symbol)));
        return v;
    }();
    static const QRegularExpression supBraced = pattern(QStringLiteral("\\^\\{([^{}]*)\\}"));
    static const QRegularExpression supSingle = pattern(QStringLiteral("\\^(") + kDot + QStringLiteral(")"));
    static const QRegularExpression subBraced = pattern(QStringLiteral("_\\{([^{}]*)\\}"));
    static const QRegularExpression subSingle = pattern(QStringLiteral("_(") + kDot + QStringLiteral(")"));
    static const QRegularExpression spacing = pattern(QStringLiteral("\\\\[,;:!]|\\\\quad|\\\\qquad"));
    static const QRegularExpression command = pattern(QStringLiteral("\\\\([a-zA-Z]+)"));
    static const QRegularExpression braces = pattern(QStringLiteral("[{}]"));
    static const QRegularExpression lineBreak = pattern(QStringLiteral("\\\\\\\\"));
    static const QRegularExpression whiteRun = pattern(kWhite + QStringLiteral("+"));

    t = replaceAll(t, textCmd, [](const M &m) { return m.captured(1); });
    // Fractions and roots again and again, until a round changes nothing or 16 rounds have run.
    for (int round = 0; round < 16; ++round) {
        // Kept to detect a round without changes. A fraction can hold a root and a root a
        // fraction, so one kind may only become matchable once the other has been resolved.
        const QString before = t;
        for (int pass = 0; pass < 2; ++pass)
            t = replaceAll(t, frac, [](const M &m) {
                return fractionPart(m.captured(1)) + QStringLiteral("/") + fractionPart(m.captured(2));
            });
        t = replaceAll(t, bareFrac, [](const M &m) { return m.captured(1) + QStringLiteral("/") + m.captured(2); });
        // The index becomes a superscript in front of the root: "\sqrt[3]{x}" gives "³√(x)". The
        // mark protects an index that cannot be raised from the caret rules below.
        t = replaceAll(t, rootN, [](const M &m) {
            return sup(m.captured(1), kCaretMark) + QStringLiteral(u"\u221A(") + m.captured(2) + QStringLiteral(")");
        });
        // A single character needs no brackets: "\sqrt{2}" gives "√2" and "\sqrt{ab}" gives
        // "√(ab)". The length is taken after trimming, but the bracketed form keeps the spaces as
        // written.
        t = replaceAll(t, root, [](const M &m) {
            const QString r = m.captured(1).trimmed();
            return r.size() < 2 ? QStringLiteral(u"\u221A") + r
                                : QStringLiteral(u"\u221A(") + m.captured(1) + QStringLiteral(")");
        });
        if (t == before)
            break;
    }
    // Only the sizing command goes; the bracket after it stays, so "\left(" becomes "(".
    for (const QRegularExpression *re : {&left, &right, &big})
        t = replaceAll(t, *re, [](const M &) { return QString(); });
    // Symbols come before the scripts so that "^{\infty}" is seen as one character and gives "^∞".
    // The other way round, the command name would count as several characters and be put in
    // brackets.
    for (const auto &[re, symbol] : symbols)
        t = replaceAll(t, re, [&symbol = symbol](const M &) { return symbol; });
    t = replaceAll(t, supBraced, [](const M &m) { return sup(m.captured(1), kCaretMark); });
    t = replaceAll(t, supSingle, [](const M &m) { return sup(m.captured(1)); });
    t = replaceAll(t, subBraced, [](const M &m) { return sub(m.captured(1), kUnderscoreMark); });
    t = replaceAll(t, subSingle, [](const M &m) { return sub(m.captured(1)); });
    // Has to run before the next step, which would turn "\quad" into the word "quad".
    t = replaceAll(t, spacing, [](const M &) { return QStringLiteral(" "); });
    // A command that no earlier rule took loses its backslash and keeps its name, so "\sin x"
    // reads "sin x".
    t = replaceAll(t, command, [](const M &m) { return m.captured(1); });
    // Braces can go only now, because the fraction, root and script rules above need them to find
    // their groups.
    t = replaceAll(t, braces, [](const M &) { return QString(); });
    t = replaceAll(t, lineBreak, [](const M &) { return QStringLiteral(" "); });
    t = replaceAll(t, whiteRun, [](const M &) { return QStringLiteral(" "); }).trimmed();
    // The marks turn back into real characters last, when no rule is left that could match them.
    t.replace(kCaretMark, u'^');
    t.replace(kUnderscoreMark, u'_');
    return t;
}

// Text outside the delimiters is left as it is, and the delimiters themselves disappear:
// "$$\frac12$$" gives "1/2".
inline QString renderMathToUnicode(QString text)
{
    // The double dollar comes first, since the single-dollar pattern would match the inner pair of
    // "$$x$$" and leave the outer dollars behind. The bracket forms stop at the first closing
    // delimiter and may span lines; the single-dollar form may not cross a line feed.
    static const QRegularExpression passes[] = {
        pattern(QStringLiteral("\\$\\$([^$]+)\\$\\$")),
        QRegularExpression(QStringLiteral("\\\\\\[(.+?)\\\\\\]"), QRegularExpression::DotMatchesEverythingOption),
        QRegularExpression(QStringLiteral("\\\\\\((.+?)\\\\\\)"), QRegularExpression::DotMatchesEverythingOption),
        pattern(QStringLiteral("\\$([^$\\n]+)\\$")),
    };
    if (text.isEmpty())
        return text;
    for (const QRegularExpression &re : passes)
        text = replaceAll(text, re, [](const QRegularExpressionMatch &m) { return texToUnicode(m.captured(1)); });
    return text;
}

// Pieces that make the rules interact; random strings of them reach the corners that prose does not.
inline const QStringList &tokens()
{
    // Many pieces are halves that change meaning when joined: "\le" and "q", "\in" and "t",
    // "\left" and "arrow". No piece holds a surrogate or one of the two marks, so any string built
    // from them satisfies inRange(); keep it so when adding one.
    static const QStringList list = {
        QStringLiteral("$"),       QStringLiteral("$$"),       QStringLiteral("\\["),     QStringLiteral("\\]"),
        QStringLiteral("\\("),     QStringLiteral("\\)"),      QStringLiteral("\\frac"),  QStringLiteral("\\dfrac"),
        QStringLiteral("\\tfrac"), QStringLiteral("\\sqrt"),   QStringLiteral("["),       QStringLiteral("]"),
        QStringLiteral("{"),       QStringLiteral("}"),        QStringLiteral("^"),       QStringLiteral("_"),
        QStringLiteral("\\left"),  QStringLiteral("\\right"),  QStringLiteral("left"),    QStringLiteral("right"),
        QStringLiteral("arrow"),   QStringLiteral("\\big"),    QStringLiteral("\\Bigg"),  QStringLiteral("l"),
        QStringLiteral("r"),       QStringLiteral("g"),        QStringLiteral("\\le"),    QStringLiteral("q"),
        QStringLiteral("\\in"),    QStringLiteral("t"),        QStringLiteral("\\alpha"), QStringLiteral("\\cdot"),
        QStringLiteral("\\text"),  QStringLiteral("\\mathrm"), QStringLiteral("\\,"),     QStringLiteral("\\quad"),
        QStringLiteral("\\qquad"), QStringLiteral("\\\\"),     QStringLiteral("\\"),      QStringLiteral(" "),
        QStringLiteral("\n"),      QStringLiteral("\r"),       QStringLiteral("\t"),      QStringLiteral(u"\u00A0"),
        QStringLiteral(u"\u2028"), QStringLiteral("x"),        QStringLiteral("a"),       QStringLiteral("1"),
        QStringLiteral("2"),       QStringLiteral("n"),        QStringLiteral("i"),       QStringLiteral("+"),
        QStringLiteral("("),       QStringLiteral(")"),        QStringLiteral("="),       QStringLiteral("-"),
        QStringLiteral(u"\u00E9"), QStringLiteral(u"\u0627"),
    };
    return list;
}

} // namespace math_reference
