/*
 * Parses JSON text into Boost.JSON values, reads typed fields out of objects, and writes values
 * back as JSON or as readable text. The typed readers share find(), which takes alternative key
 * names in order and treats null as absent. On top of it, the opt functions return an empty result
 * for an absent field and throw JsonError for a wrong type, and the req functions also throw when
 * the field is absent. Objects, arrays and values are returned as pointers or references into the
 * caller's document, so that document must outlive them.
 */
#include "core/json/json.h"

#include <boost/json/parse.hpp>
#include <boost/json/parser.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vjson {

namespace {

// Joins alternative keys for an error message. The callers supply the outer quotes, so keys a and
// b read as key 'a' else 'b'.
std::string keyList(std::initializer_list<std::string_view> keys)
{
    std::string out;
    for (std::string_view k : keys) {
        if (!out.empty())
            out += "' else '";
        out += k;
    }
    return out;
}

[[noreturn]] void wrongType(std::initializer_list<std::string_view> keys, const char *expected, const Value &got)
{
    throw JsonError("key '" + keyList(keys) + "': expected " + expected + ", got " + typeName(got));
}

// Being noreturn, this and wrongType() let the readers below end on a call to them without a
// return statement.
[[noreturn]] void missing(std::initializer_list<std::string_view> keys, const char *expected)
{
    throw JsonError("key '" + keyList(keys) + "': expected " + expected + ", but it is missing");
}

// Writes a double so that it still looks like one: 3 becomes "3.0", 2.5 stays "2.5" and 1e21
// becomes "1e+21".
QString doubleText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Whole numbers below 1e21 have at most 21 digits, so with a sign they fit the buffer easily.
    // Larger ones take the exponent path below.
    if (d == std::trunc(d) && std::fabs(d) < 1e21) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 0);
        return QString::fromLatin1(buf, res.ptr - buf) + QStringLiteral(".0");
    }
    // Shortest text that reads back as the same double, exponent written as e+21 / e-7.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    // to_chars pads the exponent to two digits, so 1e-7 arrives as "1e-07". The sign is taken off,
    // leading zeros are dropped while more than one digit remains, and the sign is put back,
    // giving "1e-7".
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        bool neg = exp.startsWith(QLatin1Char('-'));
        if (exp.startsWith(QLatin1Char('+')) || neg)
            exp.remove(0, 1);
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        s = mant + QLatin1Char('e') + (neg ? QLatin1Char('-') : QLatin1Char('+')) + exp;
    }
    return s;
}

// Appends a readable form, recursing into lists and maps. Strings and keys are neither quoted nor
// escaped, so {"a":[1,"x",null]} becomes {a: [1, x, null]}; the result is for display and cannot
// be parsed back.
void appendText(QString &out, const Value &v)
{
    switch (v.kind()) {
    case boost::json::kind::null:
        out += QStringLiteral("null");
        break;
    case boost::json::kind::bool_:
        out += v.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case boost::json::kind::int64:
        out += QString::number(v.get_int64());
        break;
    case boost::json::kind::uint64:
        out += QString::number(v.get_uint64());
        break;
    case boost::json::kind::double_:
        out += doubleText(v.get_double());
        break;
    case boost::json::kind::string:
        out += toQString(v.get_string());
        break;
    case boost::json::kind::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const Value &e : v.get_array()) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            appendText(out, e);
        }
        out += QLatin1Char(']');
        break;
    }
    case boost::json::kind::object: {
        out += QLatin1Char('{');
        bool first = true;
        for (const auto &kv : v.get_object()) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            out += toQString(kv.key());
            out += QStringLiteral(": ");
            appendText(out, kv.value());
        }
        out += QLatin1Char('}');
        break;
    }
    }
}

} // namespace

Value parse(std::string_view text)
{
    // The parser keeps its working stack between documents; everything runs on the UI thread, and
    // thread_local keeps it correct should that ever change.
    thread_local boost::json::parser parser = [] {
        boost::json::parse_options opts;
        opts.max_depth = 256; // deep nesting from a hostile server must not exhaust the stack
        // A Boost parser can be neither copied nor moved; returning it as a temporary builds it
        // directly in the thread_local variable.
        return boost::json::parser({}, opts);
    }();
    // Default storage on purpose: an arena per document measured slower (fresh pages for every
    // large answer) than the allocator's reuse of freed nodes.
    parser.reset();
    boost::system::error_code ec;
    // The text must be one complete document: input that is cut off, or followed by anything but
    // whitespace, sets `ec`. With this overload, bad syntax reaches callers as JsonError rather
    // than as a Boost exception.
    parser.write(text.data(), text.size(), ec);
    if (!ec)
        return parser.release();
    // Drops the partly built document at once instead of holding it until the next parse.
    parser.reset();
    throw JsonError("invalid JSON: " + ec.message());
}

namespace {

// Searches nested lists and maps and stops at the first infinite or NaN number. Integers cannot be
// either, so they fall to the default.
bool hasNonFiniteNumber(const Value &v)
{
    switch (v.kind()) {
    case boost::json::kind::double_:
        return !std::isfinite(v.get_double());
    case boost::json::kind::array:
        return std::any_of(v.get_array().begin(), v.get_array().end(), hasNonFiniteNumber);
    case boost::json::kind::object:
        return std::any_of(v.get_object().begin(), v.get_object().end(),
                           [](const auto &kv) { return hasNonFiniteNumber(kv.value()); });
    default:
        return false;
    }
}

void replaceNonFiniteNumbers(Value &v)
{
    if (v.is_double() && !std::isfinite(v.get_double()))
        v = nullptr;
    else if (v.is_array())
        std::for_each(v.get_array().begin(), v.get_array().end(), replaceNonFiniteNumbers);
    else if (v.is_object())
        for (auto &kv : v.get_object())
            replaceNonFiniteNumbers(kv.value());
}

} // namespace

std::string serialize(const Value &value)
{
    // A huge number read from the server (1e999) is infinite here, and the serializer would write
    // it as the bare word Infinity, which no JSON parser accepts: such numbers go out as null, as
    // JSON.stringify writes them.
    if (!hasNonFiniteNumber(value))
        return boost::json::serialize(value);
    // The caller's value is const, so the replacement works on a deep copy, paid for only when a
    // non-finite number was found.
    Value copy = value;
    replaceNonFiniteNumbers(copy);
    return boost::json::serialize(copy);
}

// Returns the first key whose value is present and not null: {"a":null,"b":3} searched for a, then
// b, yields 3. The type is not considered, so a non-null value of the wrong type under an earlier
// key still wins, and the typed readers then throw.
const Value *find(const Object &object, std::initializer_list<std::string_view> keys)
{
    for (std::string_view k : keys) {
        if (const Value *v = object.if_contains(k); v && !v->is_null())
            return v;
    }
    return nullptr;
}

// The braces select the list overload; without them this function would call itself forever.
const Value *find(const Object &object, std::string_view key) { return find(object, {key}); }

bool has(const Object &object, std::string_view key) { return find(object, key) != nullptr; }

// These words complete the "got ..." part of wrongType()'s message. Both integer kinds share one
// name, as the signed or unsigned storage is a parser detail.
const char *typeName(const Value &value)
{
    switch (value.kind()) {
    case boost::json::kind::null:
        return "null";
    case boost::json::kind::bool_:
        return "boolean";
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
        return "integer";
    case boost::json::kind::double_:
        return "float";
    case boost::json::kind::string:
        return "string";
    case boost::json::kind::array:
        return "list";
    case boost::json::kind::object:
        return "map";
    }
    return "unknown";
}

// An empty string counts as a value and is returned; only an absent or null field gives nullopt.
// Numbers are not converted to text.
std::optional<QString> optString(const Object &o, std::initializer_list<std::string_view> keys)
{
    const Value *v = find(o, keys);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongType(keys, "string", *v);
    return toQString(v->get_string());
}

std::optional<qint64> optInt(const Object &o, std::initializer_list<std::string_view> keys)
{
    const Value *v = find(o, keys);
    if (!v)
        return std::nullopt;
    if (v->is_int64())
        return v->get_int64();
    // The parser stores integers too large for int64 as uint64. Those above 9223372036854775807 do
    // not fit the result and throw instead of wrapping; so does 5.0, which is a double.
    if (v->is_uint64() && v->get_uint64() <= std::uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(v->get_uint64());
    wrongType(keys, "integer", *v);
}

std::optional<double> optNumber(const Object &o, std::initializer_list<std::string_view> keys)
{
    const Value *v = find(o, keys);
    if (!v)
        return std::nullopt;
    // Accepts integers as well as doubles. Integers beyond 2^53 may be rounded: 9007199254740993
    // becomes 9007199254740992.
    if (v->is_number())
        return v->to_number<double>();
    wrongType(keys, "number", *v);
}

std::optional<bool> optBool(const Object &o, std::initializer_list<std::string_view> keys)
{
    const Value *v = find(o, keys);
    if (!v)
        return std::nullopt;
    // Strict: 0, 1 and "true" are wrong types here, not booleans.
    if (!v->is_bool())
        wrongType(keys, "boolean", *v);
    return v->get_bool();
}

const Object *optObject(const Object &o, std::initializer_list<std::string_view> keys)
{
    const Value *v = find(o, keys);
    if (!v)
        return nullptr;
    if (!v->is_object())
        wrongType(keys, "map", *v);
    return &v->get_object();
}

const Array *optArray(const Object &o, std::initializer_list<std::string_view> keys)
{
    const Value *v = find(o, keys);
    if (!v)
        return nullptr;
    if (!v->is_array())
        wrongType(keys, "list", *v);
    return &v->get_array();
}

// The req functions only add the missing case; a wrong type has already thrown inside the matching
// opt function.
QString reqString(const Object &o, std::initializer_list<std::string_view> keys)
{
    if (auto s = optString(o, keys))
        return *s;
    missing(keys, "string");
}

qint64 reqInt(const Object &o, std::initializer_list<std::string_view> keys)
{
    if (auto i = optInt(o, keys))
        return *i;
    missing(keys, "integer");
}

const Object &reqObject(const Object &o, std::initializer_list<std::string_view> keys)
{
    if (const Object *m = optObject(o, keys))
        return *m;
    missing(keys, "map");
}

// The lenient check: a null pointer, a JSON null or another type gives false, with no exception.
bool isTrue(const Value *value) { return value && value->is_bool() && value->get_bool(); }

bool isTrue(const Object &o, std::string_view key) { return isTrue(o.if_contains(key)); }

QString textForm(const Value &value)
{
    QString out;
    appendText(out, value);
    return out;
}

} // namespace vjson
