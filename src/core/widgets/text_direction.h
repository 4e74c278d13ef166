#pragma once
// Where typing starts in a multi-line input. Left alone, an empty QPlainTextEdit puts its cursor on
// the side of the keyboard layout, so a Persian interface with a Latin keyboard starts on the left.
#include <Qt>

class QPlainTextEdit;

namespace text_direction {

// Once: an empty input takes the widget's layout direction (the right in Urdu and Persian); an
// input with text takes the direction of its first letter.
void followContent(QPlainTextEdit *edit);

// followContent now, after every change of the text and on every change of the layout direction.
void keepFollowingContent(QPlainTextEdit *edit);

} // namespace text_direction
