#pragma once
// The AI tutor's text rules: how an answer of light HTML and TeX becomes plain text, and the
// opacity of the typing dots.
#include <QString>

namespace tutor_text {

// The display form of an AI answer: line-break tags become line feeds, "**" disappears, any other
// tag is removed, and TeX is rewritten as Unicode. Linear in the text's length, whatever the input
// (unbalanced tags and stray "<" included).
QString formatAiText(const QString &text);

// The opacity of typing dot `dot` (0, 1, 2) at clock value `t` (0..1, one cycle every 1200 ms):
// with p = (t + 0.2 dot) mod 1 and b the triangle 2p, 2 - 2p, it is 0.3 + 0.7 b.
qreal typingDotOpacity(qreal t, int dot);

} // namespace tutor_text
