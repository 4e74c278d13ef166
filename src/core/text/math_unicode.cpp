#include "core/text/math_unicode.h"

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

// The rewriting is a fixed sequence of "replace every match of a pattern" passes. Each pass is a
// hand-written scanner rather than a QRegularExpression, for three reasons:
// - PCRE2 runs in UTF mode on QString and refuses subjects with an unpaired surrogate (server text
//   can hold one), so no fragment of such a text would be rewritten at all;
// - in UTF mode "." takes a whole surrogate pair, while the rewriting counts UTF-16 code units
//   ("^" before an emoji must keep its one-unit fall-back, not become "^(emoji)");
// - "\sqrt[" with no closing "]" makes a backtracking engine rescan the rest of the text from every
//   candidate, which is quadratic; the scanners below are linear.
// Each scanner keeps the semantics of its pattern exactly: leftmost match first, non-overlapping,
// greedy runs, and the scan resumes after the end of a match (a replacement is never rescanned by
// the same pass). The tests hold a literal QRegularExpression version and compare the two.

namespace {

// A fragment is rewritten in a buffer of UTF-16 code units widened to 32 bits. The room above the
// 16-bit range carries two marks that no text can contain: the caret and the underscore that open a
// fall-back form such as "^(x+1)". They read as "^" and "_" in the result, but the later caret and
// underscore passes must not take them for a power or an index again.
using Units = std::u32string;
using UnitsView = std::u32string_view;

constexpr char32_t kFallbackCaret = 0x110000;
constexpr char32_t kFallbackUnderscore = 0x110001;
constexpr size_t npos = UnitsView::npos;

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// \w: ASCII letters, digits and "_" only.
bool isWordUnit(char32_t c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// White space is the Unicode White_Space set (tab to carriage return, blank, NEL, no-break space, the
// Unicode space separators, line and paragraph separator). One set serves \s, trimming and the final
// collapse, so the three never disagree about what a blank is.
bool isWhite(char32_t c) { return c <= 0xFFFF && QChar::isSpace(c); }

// "." outside dot-matches-all: any one code unit except the line terminators LF, CR, LS and PS.
bool isLineTerminator(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

bool hasAt(UnitsView s, size_t i, UnitsView literal) { return i <= s.size() && s.substr(i, literal.size()) == literal; }

size_t skipWhite(UnitsView s, size_t i)
{
    while (i < s.size() && isWhite(s[i]))
        ++i;
    return i;
}

UnitsView trimmed(UnitsView s)
{
    while (!s.empty() && isWhite(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isWhite(s.back()))
        s.remove_suffix(1);
    return s;
}

// A group "{...}" without inner braces whose "{" is at `open`: the position of its "}".
std::optional<size_t> closeOfGroup(UnitsView s, size_t open)
{
    if (open >= s.size() || s[open] != '{')
        return std::nullopt;
    size_t end = open + 1;
    while (end < s.size() && s[end] != '{' && s[end] != '}')
        ++end;
    if (end < s.size() && s[end] == '}')
        return end;
    return std::nullopt;
}

UnitsView groupInside(UnitsView s, size_t open, size_t close) { return s.substr(open + 1, close - open - 1); }

void appendInParentheses(Units &out, UnitsView text)
{
    out.push_back('(');
    out += text;
    out.push_back(')');
}

// Replaces every match left to right. Every match starts with the unit `lead`, so the runs between
// leads are copied whole. `tryAt(i, out)` appends the replacement of a match that starts at i and
// returns the match's end, or returns 0 when no match starts there (matches are never empty, so
// their end is never 0).
template<class TryAt>
void replaceEach(UnitsView s, Units &out, char32_t lead, TryAt tryAt)
{
    size_t i = 0;
    while (i < s.size()) {
        const size_t at = s.find(lead, i);
        if (at == npos) {
            out += s.substr(i);
            return;
        }
        out += s.substr(i, at - i);
        if (const size_t end = tryAt(at, out)) {
            i = end;
        } else {
            out.push_back(lead);
            i = at + 1;
        }
    }
}

// --- Superscripts and subscripts -------------------------------------------------------------------

char32_t superscriptOf(char32_t c)
{
    switch (c) {
    case '0':
        return 0x2070;
    case '1':
        return 0x00B9;
    case '2':
        return 0x00B2;
    case '3':
        return 0x00B3;
    case '+':
        return 0x207A;
    case '-':
        return 0x207B;
    case '=':
        return 0x207C;
    case '(':
        return 0x207D;
    case ')':
        return 0x207E;
    case 'n':
        return 0x207F;
    case 'i':
        return 0x2071;
    default:
        return c >= '4' && c <= '9' ? 0x2074 + (c - '4') : 0;
    }
}

char32_t subscriptOf(char32_t c)
{
    switch (c) {
    case '+':
        return 0x208A;
    case '-':
        return 0x208B;
    case '=':
        return 0x208C;
    case '(':
        return 0x208D;
    case ')':
        return 0x208E;
    case 'a':
        return 0x2090;
    case 'e':
        return 0x2091;
    case 'i':
        return 0x1D62;
    case 'n':
        return 0x2099;
    case 'x':
        return 0x2093;
    default:
        return c >= '0' && c <= '9' ? 0x2080 + (c - '0') : 0;
    }
}

using ScriptForm = char32_t (*)(char32_t);

// Appends the script form of `text`, or, as soon as one unit other than a blank has no such form,
// the fall-back form of the whole text opened by `mark`.
void appendScript(Units &out, UnitsView text, ScriptForm form, char32_t mark)
{
    const size_t start = out.size();
    for (const char32_t c : text) {
        if (const char32_t f = form(c)) {
            out.push_back(f);
        } else if (c == ' ') {
            out.push_back(' ');
        } else {
            out.resize(start);
            out.push_back(mark);
            if (text.size() == 1)
                out += text;
            else
                appendInParentheses(out, text);
            return;
        }
    }
}

// --- Symbols ---------------------------------------------------------------------------------------

struct Symbol {
    UnitsView command; // without the backslash
    char32_t symbol;
};

constexpr Symbol kSymbols[] = {
    {U"cdot", 0x00B7},       {U"times", 0x00D7},      {U"div", 0x00F7},
    {U"pm", 0x00B1},         {U"mp", 0x2213},         {U"leq", 0x2264},
    {U"le", 0x2264},         {U"geq", 0x2265},        {U"ge", 0x2265},
    {U"neq", 0x2260},        {U"ne", 0x2260},         {U"approx", 0x2248},
    {U"equiv", 0x2261},      {U"sim", 0x223C},        {U"infty", 0x221E},
    {U"to", 0x2192},         {U"rightarrow", 0x2192}, {U"leftarrow", 0x2190},
    {U"Rightarrow", 0x21D2}, {U"Leftarrow", 0x21D0},  {U"Leftrightarrow", 0x21D4},
    {U"int", 0x222B},        {U"sum", 0x03A3},        {U"prod", 0x03A0},
    {U"partial", 0x2202},    {U"in", 0x2208},         {U"notin", 0x2209},
    {U"subset", 0x2282},     {U"subseteq", 0x2286},   {U"cup", 0x222A},
    {U"cap", 0x2229},        {U"emptyset", 0x2205},   {U"forall", 0x2200},
    {U"exists", 0x2203},     {U"angle", 0x2220},      {U"perp", 0x22A5},
    {U"parallel", 0x2225},   {U"triangle", 0x25B3},   {U"degree", 0x00B0},
    {U"circ", 0x00B0},       {U"bullet", 0x2022},     {U"ldots", 0x2026},
    {U"dots", 0x2026},       {U"cdots", 0x22EF},      {U"alpha", 0x03B1},
    {U"beta", 0x03B2},       {U"gamma", 0x03B3},      {U"delta", 0x03B4},
    {U"epsilon", 0x03B5},    {U"varepsilon", 0x03B5}, {U"zeta", 0x03B6},
    {U"eta", 0x03B7},        {U"theta", 0x03B8},      {U"iota", 0x03B9},
    {U"kappa", 0x03BA},      {U"lambda", 0x03BB},     {U"mu", 0x03BC},
    {U"nu", 0x03BD},         {U"xi", 0x03BE},         {U"pi", 0x03C0},
    {U"rho", 0x03C1},        {U"sigma", 0x03C3},      {U"tau", 0x03C4},
    {U"upsilon", 0x03C5},    {U"phi", 0x03C6},        {U"varphi", 0x03C6},
    {U"chi", 0x03C7},        {U"psi", 0x03C8},        {U"omega", 0x03C9},
    {U"Gamma", 0x0393},      {U"Delta", 0x0394},      {U"Theta", 0x0398},
    {U"Lambda", 0x039B},     {U"Xi", 0x039E},         {U"Pi", 0x03A0},
    {U"Sigma", 0x03A3},      {U"Phi", 0x03A6},        {U"Psi", 0x03A8},
    {U"Omega", 0x03A9},
};

// A command counts only as a whole name (never followed by an ASCII letter), so at most one entry can
// claim a backslash, and a replacement (a non-letter symbol) never makes or breaks another command's
// match. One lookup of the letters after each backslash therefore gives exactly what applying the
// table entry by entry, in its order, gives.
const Symbol *findSymbol(UnitsView name)
{
    static const auto sorted = [] {
        std::array<Symbol, std::size(kSymbols)> table{};
        std::copy(std::begin(kSymbols), std::end(kSymbols), table.begin());
        std::sort(table.begin(), table.end(), [](const Symbol &a, const Symbol &b) { return a.command < b.command; });
        return table;
    }();
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                                     [](const Symbol &entry, UnitsView n) { return entry.command < n; });
    return it != sorted.end() && it->command == name ? &*it : nullptr;
}

// --- The rewriting steps of one fragment, in order ---------------------------------------------------

// \text{...}, \mathrm{...}, \mathbf{...}, \mathit{...}, \operatorname{...}: the bare argument.
void textCommands(UnitsView s, Units &out)
{
    static constexpr UnitsView kNames[] = {U"text", U"mathrm", U"mathbf", U"mathit", U"operatorname"};
    replaceEach(s, out, '\\', [s](size_t i, Units &o) -> size_t {
        for (const UnitsView name : kNames) {
            if (!hasAt(s, i + 1, name))
                continue;
            // No name is a prefix of another, so the first that fits is the only candidate.
            const size_t open = i + 1 + name.size();
            const auto close = closeOfGroup(s, open);
            if (!close)
                return 0;
            o += groupInside(s, open, *close);
            return *close + 1;
        }
        return 0;
    });
}

void appendFractionPart(Units &out, UnitsView part)
{
    part = trimmed(part);
    if (part.size() > 1)
        appendInParentheses(out, part);
    else
        out += part;
}

// \frac{a}{b}, \dfrac{a}{b}, \tfrac{a}{b} with brace-free arguments: a/b, each part parenthesized
// when longer than one unit. Run twice in each round of the nesting steps.
void fractions(UnitsView s, Units &out)
{
    replaceEach(s, out, '\\', [s](size_t i, Units &o) -> size_t {
        size_t name = i + 1;
        if (name < s.size() && (s[name] == 'd' || s[name] == 't'))
            ++name;
        if (!hasAt(s, name, U"frac"))
            return 0;
        const size_t numOpen = name + 4;
        const auto numClose = closeOfGroup(s, numOpen);
        if (!numClose)
            return 0;
        const auto denClose = closeOfGroup(s, *numClose + 1);
        if (!denClose)
            return 0;
        appendFractionPart(o, groupInside(s, numOpen, *numClose));
        o.push_back('/');
        appendFractionPart(o, groupInside(s, *numClose + 1, *denClose));
        return *denClose + 1;
    });
}

// \frac12, \frac a b: two word characters after \frac.
void bracelessFractions(UnitsView s, Units &out)
{
    replaceEach(s, out, '\\', [s](size_t i, Units &o) -> size_t {
        if (!hasAt(s, i, U"\\frac"))
            return 0;
        const size_t num = skipWhite(s, i + 5);
        if (num >= s.size() || !isWordUnit(s[num]))
            return 0;
        const size_t den = skipWhite(s, num + 1);
        if (den >= s.size() || !isWordUnit(s[den]))
            return 0;
        o.push_back(s[num]);
        o.push_back('/');
        o.push_back(s[den]);
        return den + 1;
    });
}

// \sqrt[n]{x}: the index as a superscript, then the root sign and the radicand in parentheses. The
// index may hold anything but "]".
void indexedRoots(UnitsView s, Units &out)
{
    // Every candidate between two "]" runs to the same "]" and then looks at the same "{...}", so the
    // next "]" and a "]" known to fail are remembered: each unit is looked at a bounded number of times.
    size_t bracket = 0;
    bool bracketKnown = false;
    size_t failedBracket = npos;
    replaceEach(s, out, '\\', [&](size_t i, Units &o) -> size_t {
        if (!hasAt(s, i, U"\\sqrt["))
            return 0;
        const size_t index = i + 6;
        if (!bracketKnown || (bracket != npos && bracket < index)) {
            bracket = s.find(U']', index);
            bracketKnown = true;
        }
        if (bracket == npos || bracket == failedBracket)
            return 0;
        const auto radicandClose = closeOfGroup(s, bracket + 1);
        if (!radicandClose) {
            failedBracket = bracket;
            return 0;
        }
        appendScript(o, s.substr(index, bracket - index), superscriptOf, kFallbackCaret);
        o.push_back(0x221A);
        appendInParentheses(o, groupInside(s, bracket + 1, *radicandClose));
        return *radicandClose + 1;
    });
}

// \sqrt{x}: √x for a radicand of at most one unit once trimmed, else √(radicand as written).
void squareRoots(UnitsView s, Units &out)
{
    replaceEach(s, out, '\\', [s](size_t i, Units &o) -> size_t {
        if (!hasAt(s, i, U"\\sqrt"))
            return 0;
        const size_t open = i + 5;
        const auto close = closeOfGroup(s, open);
        if (!close)
            return 0;
        const UnitsView radicand = groupInside(s, open, *close);
        const UnitsView core = trimmed(radicand);
        o.push_back(0x221A);
        if (core.size() < 2)
            o += core;
        else
            appendInParentheses(o, radicand);
        return *close + 1;
    });
}

// Delimiter sizing is dropped: "\left" and "\right" (but not the arrows "\leftarrow" and
// "\rightarrow"), in that order, then \big, \Big, \bigg, \Bigg with an optional l or r.
void removeSizing(UnitsView s, Units &out, UnitsView command)
{
    replaceEach(s, out, '\\', [s, command](size_t i, Units &) -> size_t {
        if (!hasAt(s, i, command) || hasAt(s, i + command.size(), U"arrow"))
            return 0;
        return i + command.size();
    });
}

void removeLeft(UnitsView s, Units &out) { removeSizing(s, out, U"\\left"); }

void removeRight(UnitsView s, Units &out) { removeSizing(s, out, U"\\right"); }

void removeBig(UnitsView s, Units &out)
{
    replaceEach(s, out, '\\', [s](size_t i, Units &) -> size_t {
        if (!hasAt(s, i, U"\\big") && !hasAt(s, i, U"\\Big"))
            return 0;
        size_t end = i + 4;
        if (end < s.size() && s[end] == 'g')
            ++end;
        if (end < s.size() && (s[end] == 'l' || s[end] == 'r'))
            ++end;
        return end;
    });
}

void symbols(UnitsView s, Units &out)
{
    replaceEach(s, out, '\\', [s](size_t i, Units &o) -> size_t {
        size_t end = i + 1;
        while (end < s.size() && isAsciiLetter(s[end]))
            ++end;
        const Symbol *symbol = findSymbol(s.substr(i + 1, end - i - 1));
        if (!symbol)
            return 0;
        o.push_back(symbol->symbol);
        return end;
    });
}

// ^{...} and _{...}. The fall-back opens with a mark, so the single-unit pass after it skips it.
void bracedScripts(UnitsView s, Units &out, char32_t lead, ScriptForm form, char32_t fallbackMark)
{
    replaceEach(s, out, lead, [=](size_t i, Units &o) -> size_t {
        const auto close = closeOfGroup(s, i + 1);
        if (!close)
            return 0;
        appendScript(o, groupInside(s, i + 1, *close), form, fallbackMark);
        return *close + 1;
    });
}

// ^x and _x for one code unit x that is not a line terminator. Fall-back marks are other values than
// "^" and "_", so they never start a match here.
void singleScripts(UnitsView s, Units &out, char32_t lead, ScriptForm form)
{
    replaceEach(s, out, lead, [=](size_t i, Units &o) -> size_t {
        if (i + 1 >= s.size() || isLineTerminator(s[i + 1]))
            return 0;
        appendScript(o, s.substr(i + 1, 1), form, lead);
        return i + 2;
    });
}

void bracedSuperscripts(UnitsView s, Units &out) { bracedScripts(s, out, '^', superscriptOf, kFallbackCaret); }

void singleSuperscripts(UnitsView s, Units &out) { singleScripts(s, out, '^', superscriptOf); }

void bracedSubscripts(UnitsView s, Units &out) { bracedScripts(s, out, '_', subscriptOf, kFallbackUnderscore); }

void singleSubscripts(UnitsView s, Units &out) { singleScripts(s, out, '_', subscriptOf); }

// \, \; \: \! \quad \qquad: one blank each.
void spacing(UnitsView s, Units &out)
{
    replaceEach(s, out, '\\', [s](size_t i, Units &o) -> size_t {
        size_t end = 0;
        if (i + 1 < s.size() && (s[i + 1] == ',' || s[i + 1] == ';' || s[i + 1] == ':' || s[i + 1] == '!'))
            end = i + 2;
        else if (hasAt(s, i + 1, U"quad"))
            end = i + 5;
        else if (hasAt(s, i + 1, U"qquad"))
            end = i + 6;
        if (end)
            o.push_back(' ');
        return end;
    });
}

// Any command left keeps its name: the backslash before a letter goes.
void otherCommands(UnitsView s, Units &out)
{
    replaceEach(s, out, '\\',
                [s](size_t i, Units &) -> size_t { return i + 1 < s.size() && isAsciiLetter(s[i + 1]) ? i + 1 : 0; });
}

void removeBraces(UnitsView s, Units &out)
{
    std::copy_if(s.begin(), s.end(), std::back_inserter(out), [](char32_t c) { return c != '{' && c != '}'; });
}

// The TeX line break "\\" becomes a blank.
void lineBreaks(UnitsView s, Units &out)
{
    replaceEach(s, out, '\\', [s](size_t i, Units &o) -> size_t {
        if (!hasAt(s, i, U"\\\\"))
            return 0;
        o.push_back(' ');
        return i + 2;
    });
}

// Every run of white space becomes one blank; then both ends are trimmed.
void collapseWhite(UnitsView s, Units &out)
{
    size_t i = skipWhite(s, 0);
    while (i < s.size()) {
        if (isWhite(s[i])) {
            i = skipWhite(s, i);
            if (i < s.size())
                out.push_back(' ');
        } else {
            out.push_back(s[i++]);
        }
    }
}

using Step = void (*)(UnitsView, Units &);

// Fractions and roots take brace-free arguments only, so one round resolves the innermost level and
// uncovers the next: a root inside a fraction, or a third level of fractions. The round is repeated
// until it changes nothing; a round that changes something removes at least one command, and the
// bound keeps the cost linear whatever the input.
constexpr Step kNestingRound[] = {fractions, fractions, bracelessFractions, indexedRoots, squareRoots};
constexpr int kMaxNestingRounds = 16;

constexpr Step kStepsAfterNesting[] = {
    removeLeft,         removeRight,      removeBig,        symbols, bracedSuperscripts,
    singleSuperscripts, bracedSubscripts, singleSubscripts, spacing, otherCommands,
    removeBraces,       lineBreaks,       collapseWhite,
};

Units toUnits(QStringView text)
{
    Units units;
    units.reserve(size_t(text.size()));
    for (const QChar c : text)
        units.push_back(c.unicode());
    return units;
}

QString toQString(UnitsView units)
{
    QString text(qsizetype(units.size()), Qt::Uninitialized);
    QChar *d = text.data();
    for (const char32_t c : units) {
        if (c == kFallbackCaret)
            *d++ = u'^';
        else if (c == kFallbackUnderscore)
            *d++ = u'_';
        else
            *d++ = QChar(char16_t(c));
    }
    return text;
}

QString texFragmentToUnicode(QStringView tex)
{
    Units text = toUnits(tex);
    Units next;
    next.reserve(text.size() + 8);
    const auto apply = [&](Step step) {
        next.clear();
        step(text, next);
        text.swap(next);
    };
    apply(textCommands);
    Units before;
    for (int round = 0; round < kMaxNestingRounds; ++round) {
        // Every step of the round starts its matches at a backslash.
        if (text.find(U'\\') == npos)
            break;
        before = text;
        for (const Step step : kNestingRound)
            apply(step);
        if (text == before)
            break;
    }
    for (const Step step : kStepsAfterNesting)
        apply(step);
    return toQString(text);
}

QString scriptOf(const QString &text, ScriptForm form, char32_t mark)
{
    Units out;
    appendScript(out, toUnits(text), form, mark);
    return toQString(out);
}

// --- Delimited fragments of a whole text ------------------------------------------------------------

struct Fragment {
    qsizetype begin;
    qsizetype innerBegin;
    qsizetype innerEnd;
    qsizetype end;
};

// $$...$$: at least one unit and no "$" inside; line breaks allowed.
std::optional<Fragment> nextDoubleDollar(QStringView s, qsizetype from)
{
    for (qsizetype i = s.indexOf(u'$', from); i >= 0 && i + 1 < s.size(); i = s.indexOf(u'$', i + 1)) {
        if (s[i + 1] != u'$')
            continue;
        const qsizetype close = s.indexOf(u'$', i + 2);
        if (close < 0)
            return std::nullopt;
        if (close > i + 2 && close + 1 < s.size() && s[close + 1] == u'$')
            return Fragment{i, i + 2, close, close + 2};
    }
    return std::nullopt;
}

// \[...\] or \(...\): the shortest inside of at least one unit, line breaks allowed. A candidate with
// no closing pair after it means none of the later ones has one either.
std::optional<Fragment> nextBackslashPair(QStringView s, qsizetype from, char16_t open, char16_t close)
{
    const char16_t opening[] = {u'\\', open};
    const char16_t closing[] = {u'\\', close};
    const qsizetype i = s.indexOf(QStringView(opening, 2), from);
    if (i < 0 || i + 3 > s.size())
        return std::nullopt;
    const qsizetype j = s.indexOf(QStringView(closing, 2), i + 3);
    if (j < 0)
        return std::nullopt;
    return Fragment{i, i + 2, j, j + 2};
}

std::optional<Fragment> nextBrackets(QStringView s, qsizetype from) { return nextBackslashPair(s, from, u'[', u']'); }

std::optional<Fragment> nextParentheses(QStringView s, qsizetype from)
{
    return nextBackslashPair(s, from, u'(', u')');
}

// $...$: at least one unit, neither "$" nor a line feed inside.
std::optional<Fragment> nextSingleDollar(QStringView s, qsizetype from)
{
    for (qsizetype i = s.indexOf(u'$', from); i >= 0;) {
        qsizetype j = i + 1;
        while (j < s.size() && s[j] != u'$' && s[j] != u'\n')
            ++j;
        if (j < s.size() && s[j] == u'$' && j > i + 1)
            return Fragment{i, i + 1, j, j + 1};
        // Every unit between i and j is neither "$" nor a line feed: the next candidate is at j or later.
        i = s.indexOf(u'$', j);
    }
    return std::nullopt;
}

using FindFragment = std::optional<Fragment> (*)(QStringView, qsizetype);

QString rewriteFragments(const QString &text, FindFragment find)
{
    const QStringView s(text);
    std::optional<Fragment> f = find(s, 0);
    if (!f)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    for (; f; f = find(s, f->end)) {
        out += s.sliced(copied, f->begin - copied);
        out += texFragmentToUnicode(s.sliced(f->innerBegin, f->innerEnd - f->innerBegin));
        copied = f->end;
    }
    out += s.sliced(copied);
    return out;
}

// Every fragment needs a "$", a "\[" or a "\(": without them all four passes leave the text as it is.
bool mayHoldFragment(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    for (; p != end; ++p) {
        if (*p == u'$')
            return true;
        if (*p == u'\\' && p + 1 != end && (p[1] == u'(' || p[1] == u'['))
            return true;
    }
    return false;
}

} // namespace

QString renderMathToUnicode(const QString &text)
{
    if (!mayHoldFragment(text))
        return text;
    // The passes run one after another over the whole text: what one pass writes is seen by the next.
    QString out = rewriteFragments(text, nextDoubleDollar);
    out = rewriteFragments(out, nextBrackets);
    out = rewriteFragments(out, nextParentheses);
    return rewriteFragments(out, nextSingleDollar);
}

namespace math_detail {

QString texToUnicode(const QString &tex) { return texFragmentToUnicode(tex); }

QString toSup(const QString &text) { return scriptOf(text, superscriptOf, '^'); }

QString toSub(const QString &text) { return scriptOf(text, subscriptOf, '_'); }

} // namespace math_detail
