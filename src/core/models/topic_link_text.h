#pragma once
// Small readers shared by the lists that link to topics (weak topics, bookmarks): the topic id taken
// from a server value of any JSON type, and the "category • Grade n" subtitle.
#include "core/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace topic_link {

// The text form of `value` read as a decimal integer ("42" and 42 give 42; "4x", 4.0, true, an
// absent or null value give nothing).
std::optional<qint64> integerFromValue(const vjson::Value *value);

// The text form of a present, non-null value; empty otherwise.
QString textOf(const vjson::Value *value);

// The parts that are present, category then "Grade" and the grade, joined by " • "; empty when
// neither is. `gradeWord` is the localized word for grade.
QString subtitle(const vjson::Value *category, const vjson::Value *gradeLevel, const QString &gradeWord);
// The same from values already read: an empty category and a missing grade are left out.
QString subtitle(const QString &category, const std::optional<QString> &gradeLevel, const QString &gradeWord);

} // namespace topic_link
