#pragma once
// Mixed-direction text. An Urdu or Persian sentence that carries a Latin course name, or an English
// line that carries a Persian title, reorders its neighbours unless the inserted piece is isolated:
// wrapped in FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE it takes its direction from its own
// first letter and sits in the surrounding text as one neutral block.
#include <QString>
#include <QStringView>

namespace bidi {

inline constexpr char16_t kFirstStrongIsolate = u'\u2068';
inline constexpr char16_t kPopDirectionalIsolate = u'\u2069';
inline constexpr char16_t kRightToLeftMark = u'\u200F';

// FSI + text + PDI; an empty text stays empty and a text that is already one whole isolate is not
// wrapped again.
QString isolate(QStringView text);

// Whether the text holds any letter at all (left to right or right to left); digits and punctuation
// alone are not letters, and need no isolating: "3/10" stays in order by itself.
bool hasStrongLetter(QStringView text);

// Whether any letter of the text is written right to left (Hebrew, Arabic, Syriac, Thaana ...), or
// the text holds an explicit right-to-left mark or embedding.
bool hasRightToLeft(QStringView text);

// The direction of the text's first strong letter, skipping isolated parts; `fallback` when it has
// none (digits and punctuation only).
Qt::LayoutDirection contentDirection(QStringView text, Qt::LayoutDirection fallback = Qt::LeftToRight);

// A server text (a course name, a message, a title) as a painted or composed element shows it: in its
// own direction, whatever the interface direction. Isolated when the interface runs right to left or
// the text itself holds right-to-left letters; an all-left-to-right text in a left-to-right interface
// comes back as it is.
QString ownDirection(QStringView text);

// A localized text of a right-to-left language whose first letter happens to be Latin ("AI ...")
// would be laid out left to right by a widget that takes its direction from the content: prefixed
// with a right-to-left mark it reads from the right. Placeholder names are not letters of the text;
// texts without right-to-left letters (the product name) and other texts come back unchanged.
QString withBaseDirection(QString text, Qt::LayoutDirection direction);

} // namespace bidi
