// Any text frame from the server goes through the same steps as in the client: the Engine.IO split,
// the open packet, the Socket.IO packet and the event it may carry. Nothing may crash, hang or read
// out of bounds, and what decodes as an event must survive a round trip through the encoder.
#include "core/socketio/socketio_codec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static socketio::PacketDecoder decoder; // reused, as the client reuses its decoder
    const std::string_view frame(reinterpret_cast<const char *>(data), size);

    const auto engine = socketio::splitEngineFrame(frame);
    if (!engine)
        return 0;
    if (engine->type == socketio::EngineType::Open) {
        if (const auto h = socketio::decodeHandshake(engine->data)) {
            // What the heartbeat timer is given must fit an int.
            if (h->pingInterval < 0 || h->pingTimeout < 0 || std::int64_t(h->pingInterval) + h->pingTimeout > INT32_MAX)
                std::abort();
        }
        return 0;
    }
    if (engine->type != socketio::EngineType::Message)
        return 0;

    std::optional<socketio::Packet> packet = decoder.decode(engine->data);
    if (!packet)
        return 0;
    if (packet->type == socketio::PacketType::ConnectError)
        (void)socketio::connectErrorText(packet->data);
    if (packet->type != socketio::PacketType::Event)
        return 0;
    std::optional<socketio::Event> event = socketio::takeEvent(std::move(packet->data));
    if (!event)
        return 0;
    const std::string again = socketio::encodeEvent(event->name, event->payload);
    const auto back = decoder.decode(std::string_view(again).substr(1));
    if (!back || back->type != socketio::PacketType::Event)
        std::abort(); // what we encode from a decoded event must decode again
    return 0;
}
