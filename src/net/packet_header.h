// The 60-byte header in front of every datagram, both directions, little-endian:
//
//   0          4    5     6            14        36        40        44        48        60
//   +----------+----+-----+------------+---------+---------+---------+---------+---------+----
//   |connNumber|frag| tag | value (8)  |reserved |fragMsgId|fragIndex|fragCount|reserved | payload
//   +----------+----+-----+------------+---------+---------+---------+---------+---------+----
//
// connNumber is the client's connection number (the server echoes the one it recorded); only
// the server splits, and only messages longer than 1024 bytes. Bytes 5 to 13 are reserved for
// everybody else but carry an extension between our own programs: a tag and eight bytes. Other
// programs write zeros there, which reads as no extension, and ignore what we put there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace va {

struct HeaderExtension {
    uint8_t tag;
    std::array<uint8_t, 8> value;
    bool operator==(const HeaderExtension&) const = default;
};

constexpr uint8_t kExtensionNone = 0;
// The master's cookie: in a short list reply it says "ask again with this for the whole list",
// and the client's list query that asks again carries it back.
constexpr uint8_t kExtensionListCookie = 1;
// The game server's cookie: on a query reply without details (it answers strangers only so often)
// it says "ask again with this", and the query that asks again carries it back.
constexpr uint8_t kExtensionQueryCookie = 2;

struct PacketHeader {
    uint32_t connNumber;
    uint8_t fragmented;  // 1: the payload is piece fragIndex of fragCount
    HeaderExtension extension;
    uint8_t reserved1[22];
    uint32_t fragMessageId;
    uint32_t fragIndex;
    uint32_t fragCount;
    uint8_t reserved2[12];
};

static_assert(sizeof(PacketHeader) == 60);
static_assert(offsetof(PacketHeader, connNumber) == 0);
static_assert(offsetof(PacketHeader, fragmented) == 4);
static_assert(sizeof(HeaderExtension) == 9);
static_assert(offsetof(PacketHeader, extension) == 5);
static_assert(offsetof(PacketHeader, reserved1) == 14);
static_assert(offsetof(PacketHeader, fragMessageId) == 36);
static_assert(offsetof(PacketHeader, fragIndex) == 40);
static_assert(offsetof(PacketHeader, fragCount) == 44);
static_assert(offsetof(PacketHeader, reserved2) == 48);

constexpr size_t kPacketHeaderSize = sizeof(PacketHeader);
// Receive and staging buffers hold any datagram, header included.
constexpr size_t kDatagramBufferSize = 65536;
// Messages longer than this go as pieces of this size, the last one shorter.
constexpr size_t kMaxUnsplitPayload = 1024;

// Writes the header into the first 60 bytes of out (reserved bytes zero).
void writePacketHeader(const PacketHeader& header, uint8_t* out);
// Reads the header from a datagram; false when it is shorter than 60 bytes.
bool readPacketHeader(const uint8_t* datagram, size_t size, PacketHeader& header);

}  // namespace va
