/*
 * Feeds tables of text to the Socket.IO codec and checks what comes out, without a network or an
 * event loop. Incoming text passes through three steps: splitEngineFrame() takes off the Engine.IO
 * type, PacketDecoder reads the rest as a packet, and takeEvent() splits an event into name and
 * payload. The encoders go the other way in one step and return whole frames, so a round trip has
 * to remove the first character before decoding. The reconnection delays are tested here too, with
 * a fixed random number so that the results are exact.
 */
#include "core/socketio/socketio_backoff.h"
#include "core/socketio/socketio_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace socketio;

// The first character decides the type and the rest is passed on untouched: 42["a",1] is a Message
// with the data 2["a",1], which is the form PacketDecoder reads.
TEST(SocketIoEngineFrame, SplitsTypeFromData)
{
    const struct {
        const char *frame;
        // No value means that the frame has to be refused; the data column is then not looked at.
        std::optional<EngineType> type;
        const char *data;
    } rows[] = {
        {"0{\"sid\":\"x\"}", EngineType::Open, "{\"sid\":\"x\"}"},
        {"2", EngineType::Ping, ""},
        {"3probe", EngineType::Pong, "probe"},
        {"42[\"a\",1]", EngineType::Message, "2[\"a\",1]"},
        {"6", EngineType::Noop, ""},
        {"", std::nullopt, ""},
        {"7", std::nullopt, ""},
        {"b4AQI=", std::nullopt, ""}, // base64 binary belongs to long-polling only
        {"x42", std::nullopt, ""},
    };
    for (const auto &r : rows) {
        const auto f = splitEngineFrame(r.frame);
        // Asserted, because the row's type is read below whenever a frame came back.
        ASSERT_EQ(f.has_value(), r.type.has_value()) << r.frame;
        if (f) {
            EXPECT_EQ(f->type, *r.type) << r.frame;
            EXPECT_EQ(f->data, r.data) << r.frame;
        }
    }
}

// Interval and timeout are required numbers. Fractions are cut off (300.7 gives 300) and huge
// values are limited to 1000000000, so they still fit an int. Negative numbers and numbers written
// as text are refused and not corrected.
TEST(SocketIoHandshake, ReadsAndClampsTheOpenPacket)
{
    const struct {
        const char *json;
        bool ok;
        int interval, timeout;
        // Optional in the packet: 0 stands for a missing value, but a value of the wrong type
        // refuses the whole handshake.
        std::int64_t maxPayload;
    } rows[] = {
        {R"({"sid":"a","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})", true, 25000,
         20000, 1000000},
        {R"({"sid":"a","pingInterval":300.7,"pingTimeout":200})", true, 300, 200, 0},
        {R"({"sid":"a","pingInterval":1e300,"pingTimeout":99999999999999999999})", true, 1000000000, 1000000000, 0},
        {R"({"sid":"a","pingInterval":-1,"pingTimeout":200})", false, 0, 0, 0},
        {R"({"sid":"a","pingInterval":"25000","pingTimeout":200})", false, 0, 0, 0},
        {R"({"sid":"a","pingTimeout":200})", false, 0, 0, 0},
        {R"({"sid":7,"pingInterval":1,"pingTimeout":1})", false, 0, 0, 0},
        {R"({"sid":"a","pingInterval":1,"pingTimeout":1,"maxPayload":"big"})", false, 0, 0, 0},
        {R"(["sid"])", false, 0, 0, 0},
        {R"({"sid":"a",)", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto &r : rows) {
        std::string error;
        const auto h = decodeHandshake(r.json, &error);
        ASSERT_EQ(h.has_value(), r.ok) << r.json;
        if (!h) {
            // A refusal has to come with a reason.
            EXPECT_FALSE(error.empty()) << r.json;
            continue;
        }
        EXPECT_EQ(h->pingInterval, r.interval) << r.json;
        EXPECT_EQ(h->pingTimeout, r.timeout) << r.json;
        EXPECT_EQ(h->maxPayload, r.maxPayload) << r.json;
    }
}

// The parts come in a fixed order: type, attachment count with a dash, namespace with a comma, id,
// JSON. So 62-/x,3[...] is type 6 with two attachments, namespace /x and id 3, while 212["x"] is
// an event with id 12. A namespace may also run to the end of the text, as in 2/admin.
TEST(SocketIoPacket, DecodesWellFormedPackets)
{
    const struct {
        const char *text;
        PacketType type;
        const char *nsp;
        // Empty when the packet has no id, and also when the digits do not fit 64 bits; the packet
        // itself is still accepted.
        std::optional<std::uint64_t> id;
        int attachments;
        // A nullptr skips the comparison. The row with the extreme numbers only has to decode; how
        // they are written back is not its concern.
        const char *data; // serialized, "null" when absent
    } rows[] = {
        {"0{\"sid\":\"abc\"}", PacketType::Connect, "/", {}, 0, R"({"sid":"abc"})"},
        {"0", PacketType::Connect, "/", {}, 0, "null"},
        {"1", PacketType::Disconnect, "/", {}, 0, "null"},
        {"2[\"chat:message\",{\"a\":1}]", PacketType::Event, "/", {}, 0, R"(["chat:message",{"a":1}])"},
        {"212[\"x\"]", PacketType::Event, "/", 12, 0, R"(["x"])"},
        {"2/admin,5[\"x\",2]", PacketType::Event, "/admin", 5, 0, R"(["x",2])"},
        {"2/admin", PacketType::Event, "/admin", {}, 0, "null"},
        {"2[7,\"numeric names are allowed\"]", PacketType::Event, "/", {}, 0, R"([7,"numeric names are allowed"])"},
        {"299999999999999999999999[\"x\"]", PacketType::Event, "/", {}, 0, R"(["x"])"}, // id too long: ignored
        {"3/chat,1[]", PacketType::Ack, "/chat", 1, 0, "[]"},
        {"4{\"message\":\"Not authenticated\"}",
         PacketType::ConnectError,
         "/",
         {},
         0,
         R"({"message":"Not authenticated"})"},
        {"4\"plain\"", PacketType::ConnectError, "/", {}, 0, R"("plain")"},
        {"51-[\"up\",{\"_placeholder\":true,\"num\":0}]",
         PacketType::BinaryEvent,
         "/",
         {},
         1,
         R"(["up",{"_placeholder":true,"num":0}])"},
        {"62-/x,3[{\"_placeholder\":true,\"num\":1}]", PacketType::BinaryAck, "/x", 3, 2,
         R"([{"_placeholder":true,"num":1}])"},
        {"2[\"n\",123456789012345678901234567890,-1e999999]", PacketType::Event, "/", {}, 0, nullptr},
    };
    // Shared by all rows, so anything left over from one packet would show up in the next.
    PacketDecoder decoder;
    for (const auto &r : rows) {
        std::string error;
        const auto p = decoder.decode(r.text, &error);
        ASSERT_TRUE(p.has_value()) << r.text << ": " << error;
        EXPECT_EQ(p->type, r.type) << r.text;
        EXPECT_EQ(p->nsp, r.nsp) << r.text;
        EXPECT_EQ(p->id, r.id) << r.text;
        EXPECT_EQ(p->attachments, r.attachments) << r.text;
        if (r.data) {
            EXPECT_EQ(vjson::serialize(p->data), r.data) << r.text;
        }
    }
}

TEST(SocketIoPacket, RefusesMalformedPackets)
{
    const char *rows[] = {
        "", // empty
        "7[\"x\"]", // unknown type
        "x", // not a type at all
        "2", // an event needs data (checked by takeEvent)
        "2[", // bad JSON
        "2[\"x\",]", // bad JSON
        "2[\"x\"] trailing", // text after the JSON
        "2{\"a\":1}", // event data not an array
        "2\"chat:message\"", // event data not an array
        "2[]", // event without a name
        "2[null,1]", // name of the wrong type
        "2[\"disconnect\"]", // reserved name
        "0[1]", // connect data not an object
        "1{}", // disconnect carries no data
        "3{}", // ack data not an array
        "4[1]", // connect error neither object nor text
        "5[\"x\"]", // binary packet without attachment count
        "5-[\"x\"]", // empty attachment count
        "5a-[\"x\"]", // attachment count not a number
        "599999999999-[\"x\"]", // absurd attachment count
        "2[\"x\",\"\xff\"]", // invalid UTF-8
    };
    // Shared as well, so each row after the first is also decoded right after an earlier one was
    // dealt with.
    PacketDecoder decoder;
    for (const char *text : rows) {
        std::string error;
        const auto p = decoder.decode(text, &error);
        // A row passes in either of two ways: the decoder refuses the text and gives a reason, or
        // it accepts the packet and takeEvent() then refuses the data.
        if (p) {
            // "2" is well-formed on the wire; it is the event that cannot be taken apart.
            EXPECT_FALSE(takeEvent(vjson::Value(p->data)).has_value()) << text;
            continue;
        }
        EXPECT_FALSE(error.empty()) << text;
    }
    // The brackets balance, so this is valid JSON and its depth of 5000 is the only ground for
    // refusing it.
    std::string deep = "2[\"x\"," + std::string(5000, '[') + std::string(5000, ']') + "]";
    // Called without an error string, which is optional.
    EXPECT_FALSE(decoder.decode(deep).has_value());
    // The decoder is reusable after any failure.
    EXPECT_TRUE(decoder.decode("2[\"ok\"]").has_value());
}

// Arguments after the first are ignored, a missing one becomes null, and a numeric name is turned
// into text, so 42 is reported as "42".
TEST(SocketIoPacket, TakesNameAndFirstArgumentOfAnEvent)
{
    const struct {
        const char *data;
        const char *name;
        const char *payload;
    } rows[] = {
        {R"(["chat:message",{"message":{"id":1}}])", "chat:message", R"({"message":{"id":1}})"},
        {R"(["chat:ready"])", "chat:ready", "null"},
        {R"(["chat:typing",[1,2],"extra"])", "chat:typing", "[1,2]"},
        {R"([42,true])", "42", "true"},
    };
    for (const auto &r : rows) {
        const auto e = takeEvent(vjson::parse(r.data));
        ASSERT_TRUE(e.has_value()) << r.data;
        EXPECT_EQ(e->name, r.name);
        EXPECT_EQ(vjson::serialize(e->payload), r.payload);
    }
    // Neither an empty array nor an object has a name to take.
    EXPECT_FALSE(takeEvent(vjson::parse("[]")).has_value());
    EXPECT_FALSE(takeEvent(vjson::parse(R"({"a":1})")).has_value());
}

TEST(SocketIoPacket, ConnectErrorTextPrefersTheMessage)
{
    EXPECT_EQ(connectErrorText(vjson::parse(R"({"message":"Not authenticated","data":{"x":1}})")), "Not authenticated");
    EXPECT_EQ(connectErrorText(vjson::parse(R"("plain")")), "plain");
    // A message that is not text is not used by itself; the whole value is printed in a loose
    // notation.
    EXPECT_EQ(connectErrorText(vjson::parse(R"({"message":5})")), "{message: 5}");
    // Even a null value has to give some text, so that an error is never reported blank.
    EXPECT_FALSE(connectErrorText(vjson::Value()).empty());
}

TEST(SocketIoPacket, EncodesWholeFrames)
{
    vjson::Object auth;
    // Without credentials an empty object is still sent, not a bare 40.
    EXPECT_EQ(encodeConnect(auth), "40{}");
    auth.emplace("token", "t\"1");
    EXPECT_EQ(encodeConnect(auth), R"(40{"token":"t\"1"})");
    vjson::Object payload;
    payload.emplace("conversationId", 7);
    payload.emplace("messageId", 42);
    EXPECT_EQ(encodeEvent("chat:read", payload), R"(42["chat:read",{"conversationId":7,"messageId":42}])");
    EXPECT_EQ(encodeEvent("n\u00e9", vjson::Value("\u00fc")), "42[\"n\u00e9\",\"\u00fc\"]");
    // Numbers too large for a double come in as infinities and must still go out as JSON.
    EXPECT_EQ(encodeEvent("x", vjson::parse(R"([1e999,{"a":-1e999},2])")), R"(42["x",[null,{"a":null},2]])");
    // What we encode, we decode.
    PacketDecoder decoder;
    // encodeEvent() returns the frame with its leading 4, which the decoder does not expect. The
    // view points into a temporary string that lives only until the end of this statement.
    const auto back = decoder.decode(std::string_view(encodeEvent("chat:read", payload)).substr(1));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(vjson::serialize(back->data), R"(["chat:read",{"conversationId":7,"messageId":42}])");
}

// The base doubles with each attempt, then the random number times 0.5 times that base is added or
// taken away, and the cap comes last. With 0.8 the fourth delay is 8000 - 3200 = 4800, still below
// the cap; capping before the jitter would give 3000.
TEST(SocketIoBackoff, GrowsDoublingWithJitterUpToTheCap)
{
    const struct {
        double random;
        std::vector<int> delays;
    } rows[] = {
        {0.0, {1000, 2000, 4000, 5000, 5000}},
        {0.15, {1075, 2150, 4300, 5000}}, // odd first decimal: the spread is added
        {0.25, {875, 1750, 3500, 5000}}, // even first decimal: the spread is taken away
        {0.8, {600, 1200, 2400, 4800, 5000}},
    };
    for (const auto &r : rows) {
        // The injected function replaces the random source, which makes each delay predictable.
        Backoff backoff(1000, 5000, 0.5, [&] { return r.random; });
        for (int expected : r.delays)
            EXPECT_EQ(backoff.nextDelayMs(), expected) << "random " << r.random;
        backoff.reset();
        EXPECT_EQ(backoff.attempts(), 0);
    }
    Backoff endless(1000, 5000, 0.5);
    // Plain doubling from 1000 leaves the range of int after 22 steps, so a long run shows that
    // the delay neither overflows nor turns negative.
    for (int i = 0; i < 100000; ++i) {
        const int d = endless.nextDelayMs();
        // ASSERT stops at the first bad delay, where EXPECT could print thousands of failures.
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 5000);
    }
}
