#pragma once
// Helpers over Boost.JSON. Boost.JSON keeps object keys in insertion order and tells integers from
// floats, which the server contract relies on ("must be a JSON integer", report column order).
#include <QString>
#include <boost/json/value.hpp>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vjson {

using Value = boost::json::value;
using Object = boost::json::object;
using Array = boost::json::array;

// The one error of decoding: bad syntax, or a value of the wrong type under a key. Its text names
// the key and the expected JSON type.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses JSON text. Throws JsonError with the parser's reason on malformed input.
Value parse(std::string_view text);
std::string serialize(const Value &value);

// "a else b": the first key that is present and not null wins; nullptr when none is.
const Value *find(const Object &object, std::initializer_list<std::string_view> keys);
const Value *find(const Object &object, std::string_view key);
bool has(const Object &object, std::string_view key); // present and not null

// Names of JSON types as they appear in error texts ("string", "integer", "number", ...).
const char *typeName(const Value &value);

// Strict reads. The `opt*` forms return nullopt when every key is absent or null and throw when a
// value is present with the wrong type; the `req*` forms also throw when the value is missing.
std::optional<QString> optString(const Object &o, std::initializer_list<std::string_view> keys);
std::optional<qint64> optInt(const Object &o, std::initializer_list<std::string_view> keys);
std::optional<double> optNumber(const Object &o, std::initializer_list<std::string_view> keys);
std::optional<bool> optBool(const Object &o, std::initializer_list<std::string_view> keys);
const Object *optObject(const Object &o, std::initializer_list<std::string_view> keys);
const Array *optArray(const Object &o, std::initializer_list<std::string_view> keys);

QString reqString(const Object &o, std::initializer_list<std::string_view> keys);
qint64 reqInt(const Object &o, std::initializer_list<std::string_view> keys);
const Object &reqObject(const Object &o, std::initializer_list<std::string_view> keys);

// Loose tests used by callers that check an envelope: true only for the JSON value `true`.
bool isTrue(const Value *value);
bool isTrue(const Object &o, std::string_view key);

// The text form shown to users and written to logs: integer 5, float 5.0 and 57.5, true, null,
// strings as they are, lists as [1, 2] and maps as {a: 1}.
QString textForm(const Value &value);

inline QString toQString(boost::json::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline boost::json::string fromQString(const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    return boost::json::string(utf8.constData(), std::size_t(utf8.size()));
}

} // namespace vjson
