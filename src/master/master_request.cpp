/*
 * Sorts one datagram for the master by its first payload byte and its exact length. Negative
 * lengths and fragments are dropped first.
 */
#include "master/master_request.h"

#include "net/messages.h"

namespace va {

namespace {

MasterRequest::Kind kindOf(const uint8_t* payload, int32_t length, uint16_t& port) {
    // A list query must be exactly one byte, and a heartbeat exactly three with a nonzero port; a
    // query reply may be any length.
    if (length == 1 && payload[0] == C2M_LISTQUERY) return MasterRequest::Kind::kListQuery;
    if (length == 3 && payload[0] == S2M_HEARTBEAT && readHeartbeat(payload, length, port) &&
        port != 0)
        return MasterRequest::Kind::kHeartbeat;
    if (length >= 1 && payload[0] == S2C_QUERYREPLY) return MasterRequest::Kind::kQueryReply;
    return MasterRequest::Kind::kIgnored;
}

}  // namespace

MasterRequest readMasterRequest(const PacketHeader& header, const uint8_t* payload,
                                int32_t length) {
    MasterRequest request;
    if (length < 0) return request;
    // Set even for fragments left as kIgnored; the responder sizes short replies from it.
    request.received = kPacketHeaderSize + size_t(length);
    // Nobody splits a message to the master: a piece is never a whole request.
    if (header.fragmented) return request;
    request.kind = kindOf(payload, length, request.gamePort);
    request.connNumber = header.connNumber;
    request.extension = header.extension;
    return request;
}

}  // namespace va
