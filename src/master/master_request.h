// What one datagram asks of the master, decoded and checked before anything acts on it. The
// master hears three messages; everything else is ignored:
//
//   list query (client):       18                  a cookie from an earlier short list may
//                                                  come back in the header extension
//   heartbeat (game server):   17 | game port u16  the server asks to be challenged at the
//                                                  heartbeat's source address with that port
//   query reply (game server): 20 | parameters     the answer to a challenge: its header
//                                                  echoes the challenge's connection number
#pragma once

#include "net/packet_header.h"

#include <cstddef>
#include <cstdint>

namespace va {

struct MasterRequest {
    enum class Kind { kIgnored, kListQuery, kHeartbeat, kQueryReply };
    Kind kind = Kind::kIgnored;
    uint16_t gamePort = 0;  // kHeartbeat: never 0
    uint32_t connNumber = 0;
    HeaderExtension extension{};
    size_t received = 0;  // the datagram's length, header included
};

// header and payload as the transport handed them over (a negative length: nothing received).
MasterRequest readMasterRequest(const PacketHeader& header, const uint8_t* payload, int32_t length);

}  // namespace va
