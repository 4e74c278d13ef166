#pragma once
// Engine.IO v4 and Socket.IO v5 packets as they travel in WebSocket text frames. Pure functions
// over UTF-8 text: no I/O, no Qt event loop, so the decoder can be fuzzed and tested alone.
//
// A text frame is one Engine.IO packet: a type digit, then data. The data of a "message" packet
// (type 4) is one Socket.IO packet: a type digit, for binary packets the attachment count and "-",
// a namespace other than "/" followed by ",", an acknowledgement id, then JSON.
#include "core/json/json.h"

#include <boost/json/parser.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace socketio {

enum class EngineType : char {
    Open = '0',
    Close = '1',
    Ping = '2',
    Pong = '3',
    Message = '4',
    Upgrade = '5',
    Noop = '6',
};

struct EngineFrame {
    EngineType type;
    std::string_view data; // a view into the decoded text
};

// Splits a text frame into its Engine.IO type and data; nullopt for an empty frame or an unknown
// type (a server speaking anything else cannot be trusted with the rest of the stream).
std::optional<EngineFrame> splitEngineFrame(std::string_view text);

// The parameters of the open packet. Times are clamped to what a timer can hold.
struct Handshake {
    std::string sid;
    int pingInterval = 25000;
    int pingTimeout = 20000;
    std::int64_t maxPayload = 0; // bytes of one outgoing packet; 0 when the server set no limit
};
std::optional<Handshake> decodeHandshake(std::string_view json, std::string *error = nullptr);

enum class PacketType {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6,
};

struct Packet {
    PacketType type = PacketType::Connect;
    std::string nsp = "/";
    std::optional<std::uint64_t> id; // acknowledgement id, when the sender asked for one
    int attachments = 0; // binary frames that follow a binary packet
    vjson::Value data; // null when the packet carries no JSON
};

// An event's name and its first argument (null when there is none). Further arguments are not
// part of the channel's contract and are dropped.
struct Event {
    std::string name;
    vjson::Value payload;
};

// Decodes Socket.IO packets with the same rules as the reference parser, so that anything it
// refuses is refused here too. Keeps one JSON parser so that a stream of events reuses its
// buffers instead of allocating them anew for every frame.
class PacketDecoder {
public:
    PacketDecoder();

    // `text` is the data of an Engine.IO message packet. nullopt (and a reason in `error`) when
    // the packet is malformed: unknown type, bad attachment count, bad JSON, or a payload of the
    // wrong shape for its type.
    std::optional<Packet> decode(std::string_view text, std::string *error = nullptr);

private:
    std::optional<vjson::Value> parseJson(std::string_view text);

    boost::json::parser m_parser;
};

// Takes an EVENT or BINARY_EVENT packet's data apart. nullopt when the data is not an array whose
// first element names the event.
std::optional<Event> takeEvent(vjson::Value &&data);

// The text of a CONNECT_ERROR packet's data: its `message` when it has one, else its text form.
std::string connectErrorText(const vjson::Value &data);

// Encoders give whole Engine.IO frames, ready for a WebSocket text message.
std::string encodeConnect(const vjson::Object &auth); // "40{...}"
std::string encodeEvent(std::string_view name, const vjson::Value &payload); // 42["name",payload]
inline std::string_view encodeDisconnect() { return "41"; }
inline std::string_view encodePong() { return "3"; }

} // namespace socketio
