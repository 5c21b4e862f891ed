/*
 * Packs and unpacks the 60-byte datagram header one field at a time in wire order through
 * ByteWriter and ByteReader, rather than copying the struct whole. Both functions walk the same
 * sequence of offsets, so a change to one must be mirrored in the other.
 */
#include "net/packet_header.h"

#include "console/byte_reader.h"
#include "console/byte_writer.h"

namespace va {

void writePacketHeader(const PacketHeader& header, uint8_t* out) {
    ByteWriter w(out, kPacketHeaderSize);
    w.u32(header.connNumber);
    w.u8(header.fragmented);
    w.u8(header.extension.tag);
    w.bytes(header.extension.value.data(), header.extension.value.size());
    // Reserved bytes always go out as zeros, whatever the struct holds, so other programs read no
    // extension.
    w.zeros(sizeof header.reserved1);
    w.u32(header.fragMessageId);
    w.u32(header.fragIndex);
    w.u32(header.fragCount);
    w.zeros(sizeof header.reserved2);
}

bool readPacketHeader(const uint8_t* datagram, size_t size, PacketHeader& header) {
    ByteReader r(datagram, size);
    // Reset first: the reserved arrays are skipped and never filled, so they come back as zeros.
    header = PacketHeader{};
    header.connNumber = r.u32();
    header.fragmented = r.u8();
    header.extension.tag = r.u8();
    r.bytes(header.extension.value.data(), header.extension.value.size());
    r.skip(sizeof header.reserved1);
    header.fragMessageId = r.u32();
    header.fragIndex = r.u32();
    header.fragCount = r.u32();
    r.skip(sizeof header.reserved2);
    return r.ok();
}

}  // namespace va
