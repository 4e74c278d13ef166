/*
 * Turns server JSON into plain values in two steps: vjson::find() treats an absent key and a null
 * alike, then the type found decides how the value is read. integer() and number() send what is
 * not already numeric through vjson::textForm(), so the string " 12 " counts as 12. Wrong types
 * give empty, zero or false results, except in arrayAt() with `strict` set, which throws.
 */
#include "core/json/json_fields.h"

#include <algorithm>
#include <cmath>

namespace json_fields {

namespace {
// One shared object that lives until exit, so objectAt() can return a reference even when it finds
// nothing.
const vjson::Object &emptyObject()
{
    static const vjson::Object empty;
    return empty;
}
} // namespace

const vjson::Object &objectAt(const vjson::Object &o, std::string_view key)
{
    const vjson::Value *v = vjson::find(o, key);
    return v && v->is_object() ? v->get_object() : emptyObject();
}

vjson::Array arrayAt(const vjson::Object &o, std::string_view key, bool strict)
{
    const vjson::Value *v = vjson::find(o, key);
    if (!v)
        return {};
    if (v->is_array())
        return v->get_array();
    if (strict)
        throw vjson::JsonError("\"" + std::string(key) + "\" must be a list, got " + vjson::typeName(*v));
    return {};
}

const vjson::Object &dataOf(const vjson::Value &response)
{
    return response.is_object() ? objectAt(response.get_object(), "data") : emptyObject();
}

QString text(const vjson::Object &o, std::string_view key)
{
    const vjson::Value *v = vjson::find(o, key);
    return v ? vjson::textForm(*v) : QString();
}

std::optional<qint64> integer(const vjson::Value *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    bool ok = false;
    // A float ends as nullopt here: 5.0 has the text "5.0", which toLongLong() rejects. An
    // unsigned value above the qint64 range fails too.
    const qint64 n = vjson::textForm(*value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> number(const vjson::Value *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_number())
        return value->to_number<double>();
    bool ok = false;
    const double d = vjson::textForm(*value).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

qint64 roundedPercent(const vjson::Value *value)
{
    const std::optional<double> d = number(value);
    if (!d || !std::isfinite(*d))
        return 0;
    // Beyond what a qint64 holds the score is nonsense; keep it finite instead of overflowing.
    const double r = std::round(*d);
    // Just below 2^63 (about 9.22e18), so the cast to qint64 stays in range.
    constexpr double kLimit = 9.0e18;
    return qint64(std::clamp(r, -kLimit, kLimit));
}

bool isTrueOrOne(const vjson::Value *value)
{
    if (!value)
        return false;
    if (value->is_bool())
        return value->get_bool();
    if (value->is_int64())
        return value->get_int64() == 1;
    if (value->is_uint64())
        return value->get_uint64() == 1;
    if (value->is_double())
        return value->get_double() == 1.0;
    return false;
}

QString inserted(const vjson::Value *value, const QString &whenAbsent)
{
    if (!value)
        return whenAbsent;
    if (value->is_string())
        return vjson::toQString(value->get_string());
    return vjson::textForm(*value);
}

} // namespace json_fields
