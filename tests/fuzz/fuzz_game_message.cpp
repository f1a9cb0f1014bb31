// The game's messages, as a session hands them up: anything the decoder
// takes must be exactly what its message encodes back to, so no field is
// read past or left unchecked; and the sender rules never take what the
// decoder refused.
#include <cstdlib>
#include <cstring>

#include "game/online/game_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameMessage message;
    const bool decoded = DecodeGameMessage(data, size, message);
    if (size <= net::MaxPayloadSize) {
        net::Payload payload;
        if (size > 0) std::memcpy(payload.bytes, data, size);
        payload.size = size;
        GameMessage read;
        for (int machine = -1; machine <= net::MaxMachines; ++machine)
            if (ReadGameMessage(machine, payload, read) && !decoded) std::abort();
    }
    if (!decoded) return 0;
    std::uint8_t again[net::MaxPayloadSize];
    const std::size_t length = EncodeGameMessage(message, again);
    if (length != size || std::memcmp(again, data, size) != 0) std::abort();
    return 0;
}
