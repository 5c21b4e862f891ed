// Datagrams from strangers at the master's rules, as records of the input:
//   kind u8 | source u8 | clock step u8 | (kind 0 only) length u8 | that many bytes
// kind 0 is a datagram as it comes off the wire; kind 1 answers the last challenge the master
// sent, from where it went; kind 2 is a list query from the source with the last cookie it
// was given. Whatever comes, an address that proved nothing never gets more than three times
// its bytes, answers go to the sender's address only, the whole list only to a source that was
// given a cookie, and the table keeps its caps.
#include "master/master_responder.h"
#include "console/byte_reader.h"
#include "net/messages.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace {

constexpr va::MasterLimits kLimits{.maxServers = 8, .maxServersPerAddress = 3};

va::Ipv4Address source(uint8_t index) {
    return va::Ipv4Address({10, 0, 0, uint8_t(index % 4)}, uint16_t(1000 + index / 4 % 2));
}

struct Harness {
    std::ostringstream log;
    uint32_t now = 0xffff0000u;  // crosses the wrap of the clock
    va::MasterResponder master{kLimits, log, now};
    std::map<va::Ipv4Address, va::HeaderExtension> cookies;
    va::MasterAnswer lastChallenge;

    void take(const va::Ipv4Address& from, const va::PacketHeader& header, const uint8_t* payload,
              int32_t length) {
        const va::MasterRequest request = va::readMasterRequest(header, payload, length);
        const va::MasterAnswer answer = master.answer(from, request, now);
        if (master.serverCount() > kLimits.maxServers) std::abort();
        if (!answer.send) return;
        if (answer.to.networkAddress() != from.networkAddress()) std::abort();
        const size_t sent = va::kPacketHeaderSize + answer.payload.size();
        if (!answer.proven && sent > va::kStrangerReplyFactor * request.received) std::abort();
        if (answer.proven && !cookies.contains(from)) std::abort();
        if (request.kind == va::MasterRequest::Kind::kListQuery) {
            if (answer.to != from || answer.payload.size() % 6 != 0) std::abort();
            if (answer.extension.tag == va::kExtensionListCookie) cookies[from] = answer.extension;
        } else {
            lastChallenge = answer;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness h;
    va::ByteReader r(data, size);
    std::vector<uint8_t> bytes;
    while (r.ok() && r.remaining() >= 3) {
        const uint8_t kind = r.u8() % 3;
        const va::Ipv4Address from = source(r.u8());
        h.now += uint32_t(r.u8()) * 64;
        va::PacketHeader header{};
        if (kind == 0) {
            bytes.resize(r.u8());
            r.bytes(bytes.data(), bytes.size());
            // A runt never reaches the master (the transport has no header to read).
            if (!va::readPacketHeader(bytes.data(), bytes.size(), header)) continue;
            h.take(from, header, bytes.data() + va::kPacketHeaderSize,
                   int32_t(bytes.size() - va::kPacketHeaderSize));
        } else if (kind == 1 && h.lastChallenge.send) {
            header.connNumber = h.lastChallenge.connNumber;
            const uint8_t reply[] = {va::S2C_QUERYREPLY, 0, 0, 0, 0};
            h.take(h.lastChallenge.to, header, reply, sizeof reply);
        } else if (kind == 2) {
            header.extension = h.cookies[from];
            const uint8_t query = va::C2M_LISTQUERY;
            h.take(from, header, &query, 1);
        }
        h.master.expire(h.now);
    }
    return 0;
}
