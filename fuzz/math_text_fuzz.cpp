// TeX-to-Unicode rewriting of arbitrary UTF-16 text: no crash, no hang, and
// - a text with no "$", "\(" or "\[" comes back unchanged (no pass of the four can match it, and
//   passes only ever start at those units);
// - a rewritten fragment holds no brace, no white space at either end and no run of two white-space
//   units (the last steps remove and collapse them, and nothing after them adds any);
// - within the range where QRegularExpression can run the literal patterns (no surrogates), the
//   result equals theirs.
// Each input is used twice: as UTF-16 code units (little-endian byte pairs), and as a string of TeX
// pieces, one per byte, which reaches the interactions between rules much faster.
//
// The literal patterns cost a few hundred regular-expression passes per text, which holds the target
// to a few hundred inputs a second. MATH_FUZZ_REFERENCE_EVERY=N compares with them on one input in N
// only (chosen by a hash of the input, so a saved crash reproduces under the same setting); the
// rewriter's own checks still run on every input. Unset or 1: every input is compared.
//   MATH_FUZZ_REFERENCE_EVERY=1000 build-fuzz/fuzz/math_text_fuzz "$(mktemp -d)" fuzz/corpus/math_text
#include "core/text/math_unicode.h"

#include "../tests/core/math_text/math_regex_reference.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// 1 compares every input with the literal patterns; N compares one input in N.
uint64_t referenceEvery = 1;

uint64_t fnv1a(const uint8_t *data, size_t size)
{
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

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

void check(const QString &text, bool compareWithReference)
{
    const QString rendered = renderMathToUnicode(text);
    if (!holdsDelimiter(text) && rendered != text)
        fail("text without delimiters changed", text, rendered, text);

    const QString tex = math_detail::texToUnicode(text);
    checkFragment(text, tex);

    // The literal patterns backtrack; keep their inputs small enough to stay fast.
    if (!compareWithReference || text.size() > 1000 || !math_reference::inRange(text))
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

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *every = std::getenv("MATH_FUZZ_REFERENCE_EVERY")) {
        const unsigned long long n = std::strtoull(every, nullptr, 10);
        referenceEvery = n > 0 ? n : 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const bool compare = referenceEvery == 1 || fnv1a(data, size) % referenceEvery == 0;

    QString units(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        units[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    check(units, compare);

    const QStringList &pieces = math_reference::tokens();
    QString tokens;
    for (size_t i = 0; i < size && i < 80; ++i)
        tokens += pieces[data[i] % pieces.size()];
    check(tokens, compare);
    return 0;
}
