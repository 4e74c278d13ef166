// TeX-to-Unicode rewriting of arbitrary UTF-16 text: no crash, no hang, and
// - a text with no "$", "\(" or "\[" comes back unchanged (no pass of the four can match it, and
//   passes only ever start at those units);
// - a rewritten fragment holds no brace, no white space at either end and no run of two white-space
//   units (the last steps remove and collapse them, and nothing after them adds any);
// - within the range where QRegularExpression can run the literal patterns (no surrogates), the
//   result equals theirs.
// Each input is used twice: as UTF-16 code units (little-endian byte pairs), and as a string of TeX
// pieces, one per byte, which reaches the interactions between rules much faster.
#include "core/text/math_unicode.h"

#include "../tests/core/math_text/math_regex_reference.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <cstdio>

namespace {

void fail(const char *what, const QString &input, const QString &got, const QString &want = {})
{
    std::fprintf(stderr, "%s\ninput: %s\n  got: %s\n want: %s\n", what, qPrintable(input.toHtmlEscaped()),
                 qPrintable(got.toHtmlEscaped()), qPrintable(want.toHtmlEscaped()));
    __builtin_trap();
}

bool holdsDelimiter(const QString &text)
{
    return text.contains(u'$') || text.contains(QStringLiteral("\\(")) || text.contains(QStringLiteral("\\["));
}

void checkFragment(const QString &tex, const QString &out)
{
    if (out.contains(u'{') || out.contains(u'}'))
        fail("brace left in a fragment", tex, out);
    if (!out.isEmpty() && (out.front().isSpace() || out.back().isSpace()))
        fail("fragment not trimmed", tex, out);
    for (qsizetype i = 1; i < out.size(); ++i) {
        if (out[i].isSpace() && out[i - 1].isSpace())
            fail("white space not collapsed", tex, out);
    }
}

void check(const QString &text)
{
    const QString rendered = renderMathToUnicode(text);
    if (!holdsDelimiter(text) && rendered != text)
        fail("text without delimiters changed", text, rendered, text);

    const QString tex = math_detail::texToUnicode(text);
    checkFragment(text, tex);

    // The literal patterns backtrack; keep their inputs small enough to stay fast.
    if (text.size() > 1000 || !math_reference::inRange(text))
        return;
    if (const QString want = math_reference::texToUnicode(text); tex != want)
        fail("fragment differs from the literal patterns", text, tex, want);
    if (const QString want = math_reference::renderMathToUnicode(text); rendered != want)
        fail("text differs from the literal patterns", text, rendered, want);
    if (const QString want = math_reference::sup(text); math_detail::toSup(text) != want)
        fail("superscript differs", text, math_detail::toSup(text), want);
    if (const QString want = math_reference::sub(text); math_detail::toSub(text) != want)
        fail("subscript differs", text, math_detail::toSub(text), want);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        units[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    check(units);

    const QStringList &pieces = math_reference::tokens();
    QString tokens;
    for (size_t i = 0; i < size && i < 80; ++i)
        tokens += pieces[data[i] % pieces.size()];
    check(tokens);
    return 0;
}
