// The master's rules, one datagram at a time and apart from its socket (the server runs them on
// what arrives, a fuzzer on anything). Every datagram comes from a stranger whose source address
// may be forged, so:
// - a game server is listed only after it answered a challenge: a heartbeat makes the master
//   send a server query to the heartbeat's address and announced port, with a keyed connection
//   number the reply must echo (AddressProofs). Heartbeats alone list and renew nothing;
// - a list query gets one datagram of at most three times its size: a short list, and when
//   more servers are known a keyed cookie in the header extension. The whole list goes only to
//   a query that brings its address's cookie back, so it only reaches addresses that receive.
// Neither proof keeps state per stranger; rate limits and caps bound the rest.
#pragma once

#include "master/master_request.h"
#include "master/server_registry.h"
#include "net/address_proofs.h"
#include "net/rate_limiter.h"
#include "net/reassembly.h"
#include "net/transport.h"
#include "platform/udp_socket.h"

#include <cstdint>
#include <iosfwd>
#include <span>

namespace va {

struct MasterLimits {
    size_t maxServers = 4096;
    size_t maxServersPerAddress = 32;
    uint32_t expiryMillis = 45000;  // three heartbeats whose challenges went unanswered
    // Whole lists, to addresses that brought their cookie back: per address, and for everybody.
    double queriesPerAddressPerSecond = 1, queryBurstPerAddress = 5;
    double queriesPerSecond = 200, queryBurst = 400;
    // Challenges to servers not listed yet, per heartbeat: 32 servers of one address beat about
    // twice a second together. A listed server is challenged at most once a second instead.
    double heartbeatsPerAddressPerSecond = 4, heartbeatBurstPerAddress = 64;
    double heartbeatsPerSecond = 1000, heartbeatBurst = 2000;
    size_t maxTrackedAddresses = 65536;
};

// Servers in one whole list: as many as a client's reassembly puts together.
constexpr size_t kMaxListedPerReply = Reassembler::kMaxPieces * kMaxUnsplitPayload / 6;
// What goes back for one datagram: nothing, or one message to one address.
struct MasterAnswer {
    bool send = false;
    bool proven = false;  // to an address that brought its cookie back
    Ipv4Address to;
    uint32_t connNumber = 0;
    HeaderExtension extension{};
    std::span<const uint8_t> payload;  // valid until the next call
};

class MasterResponder {
public:
    // Lines for servers added and removed go to log.
    MasterResponder(const MasterLimits& limits, std::ostream& log, uint32_t now);

    bool keyed() const { return m_proofs.keyed(); }
    MasterAnswer answer(const Ipv4Address& from, const MasterRequest& request, uint32_t now);
    void expire(uint32_t now);

    struct Counters {
        uint64_t listReplies = 0, shortReplies = 0, challenges = 0, proofs = 0, limited = 0,
                 ignored = 0;
    };
    const Counters& counters() const { return m_counters; }
    size_t serverCount() const { return m_registry.size(); }

private:
    MasterAnswer listReply(const Ipv4Address& from, const MasterRequest& request, uint32_t now);
    MasterAnswer challenge(const Ipv4Address& from, const MasterRequest& request, uint32_t now);
    void takeProof(const Ipv4Address& from, const MasterRequest& request, uint32_t now);

    std::ostream& m_log;
    AddressProofs m_proofs;
    ServerRegistry m_registry;
    AddressRateLimiter m_queriesByAddress, m_heartbeatsByAddress;
    TokenBucket m_queries, m_heartbeats;
    Counters m_counters;
};

}  // namespace va
