// A datagram as the wire carries it, for tests that play a peer by hand: the 60-byte header with
// a connection number (and our programs' extension), then the payload.
#pragma once

#include "net/packet_header.h"

#include <cstdint>
#include <vector>

namespace va::test {

inline std::vector<uint8_t> datagram(const std::vector<uint8_t>& payload, uint32_t connNumber,
                                     const HeaderExtension& extension = {}) {
    std::vector<uint8_t> bytes(kPacketHeaderSize);
    PacketHeader header{};
    header.connNumber = connNumber;
    header.extension = extension;
    writePacketHeader(header, bytes.data());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

}  // namespace va::test
