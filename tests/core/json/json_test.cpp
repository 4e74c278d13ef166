/*
 * Checks the JSON layer through its public calls: parse text, read values by key, turn them into
 * display text, write them back. The expected results are plain strings wherever possible, so most
 * tests go through textForm, parse or serialize rather than looking inside a value. The reads take
 * a list of alternative keys, and the tests fix both which key wins and what a wrong type does.
 */
#include "core/json/json.h"

#include <gtest/gtest.h>

using namespace vjson;

TEST(JsonTextForm, MatchesTheUserFacingForms)
{
    // Strings and keys lose their quotes at every depth, while 5 and 5.0 stay distinct because the
    // number kind survives parsing.
    const struct {
        const char *json;
        const char *text;
    } rows[] = {
        {"5", "5"},
        {"5.0", "5.0"},
        {"57.5", "57.5"},
        {"-0.25", "-0.25"},
        {"1e21", "1e+21"},
        {"true", "true"},
        {"null", "null"},
        {"\"plain\"", "plain"},
        {"[1, 2]", "[1, 2]"},
        {"{\"a\": 1}", "{a: 1}"},
        {"{\"b\": [1, {\"c\": null}], \"a\": \"x\"}", "{b: [1, {c: null}], a: x}"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(textForm(parse(r.json)).toStdString(), r.text) << r.json;
}

TEST(JsonParse, KeepsKeyOrderAndNumberKinds)
{
    const Value v = parse(R"({"z": 1, "a": 2.0, "m": 3})");
    std::string keys;
    for (const auto &kv : v.get_object())
        keys += std::string(kv.key());
    // Document order gives zam; an object that sorted its keys would give amz.
    EXPECT_EQ(keys, "zam");
    EXPECT_TRUE(v.get_object().at("z").is_int64());
    EXPECT_TRUE(v.get_object().at("a").is_double());
}

TEST(JsonParse, MalformedTextThrowsJsonError)
{
    for (const char *bad : {"", "{", "[1,", "{\"a\":}", "nul", "\"unterminated"})
        EXPECT_THROW(parse(bad), JsonError) << bad;
    // Ten thousand open brackets must end in the same exception as other malformed text, not in a
    // stack overflow.
    std::string deep(10000, '[');
    EXPECT_THROW(parse(deep), JsonError);
}

TEST(JsonKeyChains, FirstPresentNonNullKeyWins)
{
    const Object o = parse(R"({"a": null, "b": "second", "c": "third"})").get_object();
    // The key a is present but null, so the chain moves on to b. The next line shows that the
    // order of the chain decides, not the order in the document.
    EXPECT_EQ(optString(o, {"a", "b"}).value(), QStringLiteral("second"));
    EXPECT_EQ(optString(o, {"c", "b"}).value(), QStringLiteral("third"));
    EXPECT_FALSE(optString(o, {"a", "missing"}).has_value());
}

TEST(JsonStrictReads, WrongTypeNamesKeyAndExpectedType)
{
    const Object o = parse(R"({"id": "7", "n": 1.5, "s": 3, "big": 18446744073709551615})").get_object();
    try {
        // user_id is absent, so the read falls to id, whose value is the string "7". It is not
        // converted, and the message has to name the whole chain.
        reqInt(o, {"user_id", "id"});
        FAIL();
    } catch (const JsonError &e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("'user_id' else 'id'"), std::string::npos) << what;
        EXPECT_NE(what.find("expected integer"), std::string::npos) << what;
        EXPECT_NE(what.find("got string"), std::string::npos) << what;
    }
    EXPECT_THROW(optInt(o, {"n"}), JsonError); // a float is not an integer
    EXPECT_THROW(optString(o, {"s"}), JsonError); // a number is not text
    EXPECT_THROW(optInt(o, {"big"}), JsonError); // beyond 64-bit signed
    EXPECT_THROW(reqString(o, {"absent"}), JsonError);
    // An integer is accepted where a number is wanted: 3 reads as 3.0, although 1.5 is refused as
    // an integer above.
    EXPECT_DOUBLE_EQ(optNumber(o, {"s"}).value(), 3.0);
}

TEST(JsonSerialize, NonFiniteNumbersBecomeNull)
{
    // 1e999 is beyond the range of a double, yet parsing must accept it; writing the value is what
    // yields null.
    Value v = parse(R"({"a": 1e999, "b": [-1e999, 2.5], "c": "x"})");
    // The output must be JSON that any parser reads back (no bare Infinity).
    EXPECT_EQ(textForm(parse(serialize(v))), QStringLiteral("{a: null, b: [null, 2.5], c: x}"));
    EXPECT_EQ(textForm(parse(serialize(parse(R"([1, 2.5, "z"])")))), QStringLiteral("[1, 2.5, z]"));
}
