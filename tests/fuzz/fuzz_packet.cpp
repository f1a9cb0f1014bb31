// Datagrams: anything the decoder takes must be exactly what its packet
// encodes back to, so no field is read past or left unchecked.
#include <cstdlib>
#include <cstring>

#include "net/packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    net::Packet packet;
    if (!net::DecodePacket(data, size, packet)) return 0;
    std::uint8_t again[net::MaxPacketSize];
    const std::size_t length = net::EncodePacket(packet, again);
    if (length != size || std::memcmp(again, data, size) != 0) std::abort();
    return 0;
}
