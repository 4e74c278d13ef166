#pragma once
// Lenient readers of server objects, key by key: a missing or odd value reads as empty, zero or
// false instead of failing, and a list that must be one fails with a clear error. Shared by the
// features that read exams, plans and assigned tests.
#include "core/json/json.h"

#include <QString>

#include <optional>

namespace json_fields {

// The object under `key`, or an empty object when the key is absent or holds something else.
const vjson::Object &objectAt(const vjson::Object &o, std::string_view key);
// The list under `key`; empty when absent or null. `strict`: any other kind throws a clear error.
vjson::Array arrayAt(const vjson::Object &o, std::string_view key, bool strict);
// The response's `data` object (an empty one when absent or of another kind).
const vjson::Object &dataOf(const vjson::Value &response);

// The text form of a value, "" for an absent value.
QString text(const vjson::Object &o, std::string_view key);
// The text form read as a decimal integer; nullopt when absent or not an integer ("12" -> 12).
std::optional<qint64> integer(const vjson::Value *value);
inline std::optional<qint64> integer(const vjson::Object &o, std::string_view key)
{
    return integer(vjson::find(o, key));
}
// The text form read as a number; nullopt when absent or not a number.
std::optional<double> number(const vjson::Value *value);
// Rounded to the nearest integer, halves away from zero; 0 when absent or not a number.
qint64 roundedPercent(const vjson::Value *value);
// true or the number 1.
bool isTrueOrOne(const vjson::Value *value);

// A value inserted into a text: a string unchanged, anything else by its text form.
QString inserted(const vjson::Value *value, const QString &whenAbsent = QStringLiteral("0"));

} // namespace json_fields
