#pragma once
// Plain-text rendering of TeX notation. Questions, hints, answer options and tutor replies carry
// mathematics in TeX between $$...$$, \[...\], \(...\) or $...$; outside the lesson page the client
// does not typeset it but rewrites each fragment into Unicode text (fractions with a slash, powers
// and indices as superscript and subscript characters, Greek letters and operators as symbols).
//
// Everything works on UTF-16 code units, as QString stores them. The functions are pure and safe for
// any input, unpaired surrogates included; the running time is linear in the length of the text.
#include <QString>

// Rewrites every delimited TeX fragment of `text`; everything outside the delimiters is kept as it
// is. A text without "$", "\(" and "\[" comes back unchanged (the same shared string).
QString renderMathToUnicode(const QString &text);

namespace math_detail {

// Rewrites one TeX fragment given without its delimiters.
QString texToUnicode(const QString &tex);

// Superscript and subscript forms. When a code unit other than a blank has no such form, the whole
// text falls back to "^x" / "_x" (one unit) or "^(text)" / "_(text)".
QString toSup(const QString &text);
QString toSub(const QString &text);

} // namespace math_detail
