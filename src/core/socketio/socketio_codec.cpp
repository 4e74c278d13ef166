/*
 * Turns WebSocket text into typed packets and typed values back into text. splitEngineFrame()
 * takes the first digit off an incoming frame; the rest suits decodeHandshake() for an open packet
 * or PacketDecoder::decode() for a message, whose data takeEvent() or connectErrorText() can then
 * read. Malformed packets come back as nullopt, and the encoders write the type digits of both
 * layers themselves. The one piece of state carried between calls is the decoder's JSON parser, so
 * two threads must not share a decoder.
 */
#include "core/socketio/socketio_codec.h"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace socketio {

namespace {

// Longest timer a heartbeat may ask for (about 11 days); the sum of two still fits an int.
constexpr std::int64_t kMaxHeartbeatMs = 1'000'000'000;
// A binary packet announces how many binary frames follow; none of ours carries this many.
constexpr int kMaxAttachments = 1'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void setError(std::string *error, std::string_view reason)
{
    if (error)
        error->assign(reason);
}

// A JSON number as a whole count of milliseconds or bytes, clamped into [0, max].
std::optional<std::int64_t> clampedNumber(const vjson::Value *v, std::int64_t max)
{
    // A missing member and one of the wrong type both give nullopt, so callers decide whether that
    // is an error. Fractions are cut off: 25000.9 becomes 25000.
    if (!v)
        return std::nullopt;
    double d = 0;
    if (v->is_int64())
        d = double(v->get_int64());
    else if (v->is_uint64())
        d = double(v->get_uint64());
    else if (v->is_double())
        d = v->get_double();
    else
        return std::nullopt;
    if (!(d >= 0)) // negative, or not a number at all
        return std::nullopt;
    // The comparison comes before the cast because converting a double too large for int64 is
    // undefined.
    return d >= double(max) ? max : std::int64_t(d);
}

bool isReservedEventName(std::string_view name)
{
    static constexpr std::array<std::string_view, 6> reserved
        = {"connect", "connect_error", "disconnect", "disconnecting", "newListener", "removeListener"};
    return std::find(reserved.begin(), reserved.end(), name) != reserved.end();
}

// Checks the JSON's shape only; decode() calls it just for packets that carry some text after the
// header.
bool isValidPayload(PacketType type, const vjson::Value &data)
{
    switch (type) {
    case PacketType::Connect:
        return data.is_object();
    case PacketType::Disconnect:
        return false; // a DISCONNECT carries no data at all
    case PacketType::ConnectError:
        return data.is_string() || data.is_object();
    case PacketType::Event:
    case PacketType::BinaryEvent: {
        if (!data.is_array() || data.get_array().empty())
            return false;
        // The first element names the event. A string must not be one of the reserved names, while
        // a number is accepted as it is.
        const vjson::Value &name = data.get_array().front();
        if (name.is_string())
            return !isReservedEventName(name.get_string());
        return name.is_number();
    }
    case PacketType::Ack:
    case PacketType::BinaryAck:
        return data.is_array();
    }
    return false;
}

void appendJson(std::string &out, const vjson::Value &value) { out += vjson::serialize(value); }

} // namespace

std::optional<EngineFrame> splitEngineFrame(std::string_view text)
{
    if (text.empty() || text.front() < '0' || text.front() > '6')
        return std::nullopt;
    // The enum's values are the digit characters themselves, so the cast needs no subtraction. For
    // "42[...]" the type is Message and the data is "2[...]", which stays valid only as long as
    // the caller's text does.
    return EngineFrame{EngineType(text.front()), text.substr(1)};
}

std::optional<Handshake> decodeHandshake(std::string_view json, std::string *error)
{
    vjson::Value v;
    try {
        v = vjson::parse(json);
    } catch (const vjson::JsonError &e) {
        setError(error, e.what());
        return std::nullopt;
    }
    if (!v.is_object()) {
        setError(error, "open packet: expected an object");
        return std::nullopt;
    }
    const vjson::Object &o = v.get_object();
    Handshake h;
    if (const vjson::Value *sid = o.if_contains("sid"); sid && sid->is_string())
        h.sid = std::string(sid->get_string());
    else {
        setError(error, "open packet: no session id");
        return std::nullopt;
    }
    const auto interval = clampedNumber(o.if_contains("pingInterval"), kMaxHeartbeatMs);
    const auto timeout = clampedNumber(o.if_contains("pingTimeout"), kMaxHeartbeatMs);
    // Both times must be present and numeric; the defaults in Handshake do not stand in for
    // missing ones.
    if (!interval || !timeout) {
        setError(error, "open packet: no heartbeat settings");
        return std::nullopt;
    }
    // The clamp above keeps both values within int.
    h.pingInterval = int(*interval);
    h.pingTimeout = int(*timeout);
    // An absent or null maxPayload leaves 0, no limit, but one of another type refuses the whole
    // handshake.
    if (const vjson::Value *max = o.if_contains("maxPayload"); max && !max->is_null()) {
        const auto bytes = clampedNumber(max, INT64_MAX / 2);
        if (!bytes) {
            setError(error, "open packet: bad maxPayload");
            return std::nullopt;
        }
        h.maxPayload = *bytes;
    }
    return h;
}

PacketDecoder::PacketDecoder()
    : m_parser(boost::json::storage_ptr(), [] {
          boost::json::parse_options opts;
          opts.max_depth = 256; // deep nesting from a hostile server must not exhaust the stack
          return opts;
      }())
{}

std::optional<vjson::Value> PacketDecoder::parseJson(std::string_view text)
{
    boost::system::error_code ec;
    // The parser is reused, so the previous text's result or error has to be cleared first.
    m_parser.reset();
    // This takes one complete JSON text: trailing characters are an error, and release() below
    // then finds a finished value.
    m_parser.write(text.data(), text.size(), ec);
    if (ec)
        return std::nullopt;
    return m_parser.release();
}

// Reads the header from left to right with i at the next unread character; each part must be
// consumed before the next can be recognised. For 51-/chat,7["a"] the result is BinaryEvent, 1
// attachment, namespace "/chat", id 7 and data ["a"].
std::optional<Packet> PacketDecoder::decode(std::string_view text, std::string *error)
{
    if (text.empty()) {
        setError(error, "empty packet");
        return std::nullopt;
    }
    if (text.front() < '0' || text.front() > '6') {
        setError(error, "unknown packet type");
        return std::nullopt;
    }
    Packet p;
    p.type = PacketType(text.front() - '0');
    std::size_t i = 1;

    if (p.type == PacketType::BinaryEvent || p.type == PacketType::BinaryAck) {
        const std::size_t start = i;
        std::int64_t count = 0;
        while (i < text.size() && isDigit(text[i])) {
            // The count sticks at one above the limit, so a long run of digits cannot overflow and
            // is still refused: 99999999 ends as 1000001.
            count = std::min<std::int64_t>(count * 10 + (text[i] - '0'), kMaxAttachments + 1);
            ++i;
        }
        // At least one digit and the '-' are required, even when the count is 0.
        if (i == start || i == text.size() || text[i] != '-' || count > kMaxAttachments) {
            setError(error, "illegal attachments");
            return std::nullopt;
        }
        p.attachments = int(count);
        ++i; // past '-'
    }

    if (i < text.size() && text[i] == '/') {
        // Without a comma the namespace runs to the end of the text, as in "1/chat", and neither
        // id nor data follows.
        const std::size_t comma = text.find(',', i);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        p.nsp.assign(text.substr(i, end - i));
        i = comma == std::string_view::npos ? text.size() : comma + 1;
    }

    if (i < text.size() && isDigit(text[i])) {
        std::uint64_t id = 0;
        bool overflow = false;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            const unsigned digit = unsigned(text[i] - '0');
            // Tests before multiplying, so id never wraps. With id at 1844674407370955161 a next
            // digit of 5 still fits, giving UINT64_MAX, while 6 sets the flag. The loop goes on
            // after an overflow so that i still ends where the JSON begins.
            if (id > (UINT64_MAX - digit) / 10)
                overflow = true;
            else
                id = id * 10 + digit;
        }
        // An id nobody can echo back exactly is as good as none; acknowledgements are not used.
        if (!overflow)
            p.id = id;
    }

    // A packet that ends here skips the shape check and keeps null data, which is why takeEvent()
    // tests for an array again.
    if (i < text.size()) {
        std::optional<vjson::Value> data = parseJson(text.substr(i));
        if (!data || !isValidPayload(p.type, *data)) {
            setError(error, "invalid payload");
            return std::nullopt;
        }
        p.data = std::move(*data);
    }
    return p;
}

std::optional<Event> takeEvent(vjson::Value &&data)
{
    if (!data.is_array() || data.get_array().empty())
        return std::nullopt;
    // A reference into the caller's value: the payload is moved out of it below, so the caller
    // should not read data afterwards.
    vjson::Array &args = data.get_array();
    Event e;
    if (args[0].is_string())
        e.name.assign(args[0].get_string());
    else if (args[0].is_number())
        e.name = vjson::textForm(args[0]).toStdString();
    else
        return std::nullopt;
    if (args.size() > 1)
        e.payload = std::move(args[1]);
    return e;
}

std::string connectErrorText(const vjson::Value &data)
{
    if (data.is_object()) {
        if (const vjson::Value *m = data.get_object().if_contains("message"); m && m->is_string())
            return std::string(m->get_string());
    }
    // An object without a string message passes this and the null case, and ends up as its text
    // form.
    if (data.is_string())
        return std::string(data.get_string());
    if (data.is_null())
        return "refused by the server";
    return vjson::textForm(data).toStdString();
}

std::string encodeConnect(const vjson::Object &auth)
{
    // The 4 is the Engine.IO message type and the 0 is the Socket.IO CONNECT type.
    std::string out = "40";
    appendJson(out, auth);
    return out;
}

std::string encodeEvent(std::string_view name, const vjson::Value &payload)
{
    std::string out = "42[";
    // The name goes through the JSON serializer so that quotes and control characters in it are
    // escaped.
    appendJson(out, boost::json::string(name));
    out += ',';
    appendJson(out, payload);
    out += ']';
    return out;
}

} // namespace socketio
