// The master server: game servers announce themselves with heartbeats, clients ask for the list.
//
//   heartbeat (server -> master):  17 | game port u16        the server is the heartbeat's
//                                                             source address with that port
//   list query (client -> master): 18
//   list reply (master -> client): { address 4 bytes, network order | port u16 } per server,
//                                  no type byte; the header echoes the query's connNumber
//
// Every datagram comes from a stranger: both kinds are rate limited per source address and for
// everybody, the table is capped (see ServerRegistry), and a reply never holds more servers than
// a client can put together (16 pieces of 1024 bytes). The transport forgets each peer as soon
// as its datagram is handled.
#pragma once

#include "master/rate_limiter.h"
#include "master/server_registry.h"
#include "net/packet_header.h"
#include "net/reassembly.h"
#include "net/transport.h"

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace va {

struct MasterLimits {
    size_t maxServers = 4096;
    size_t maxServersPerAddress = 32;
    uint32_t expiryMillis = 45000;  // three missed heartbeats
    // List queries: per source address, and from everybody together.
    double queriesPerAddressPerSecond = 1, queryBurstPerAddress = 5;
    double queriesPerSecond = 200, queryBurst = 400;
    // Heartbeats: 32 servers of one address beat about twice a second together.
    double heartbeatsPerAddressPerSecond = 4, heartbeatBurstPerAddress = 64;
    double heartbeatsPerSecond = 1000, heartbeatBurst = 2000;
    size_t maxTrackedAddresses = 65536;
};

// Servers in one reply: as many as a client's reassembly puts together.
constexpr size_t kMaxListedPerReply = Reassembler::kMaxPieces * kMaxUnsplitPayload / 6;

class MasterServer : public NetServerHandler {
public:
    // Lines for servers added and removed, and failures, go to log.
    MasterServer(const MasterLimits& limits, std::ostream& log);
    ~MasterServer() override;

    // Opens the UDP port (0: the system picks one, see port()).
    bool start(uint16_t port);
    uint16_t port() const { return m_port; }
    // Serves until stop(); false when the transport fails (the reason is in errorText()).
    bool run();
    // Safe from another thread or a signal handler.
    void stop() { m_stopping.store(true); }
    const std::string& errorText() const { return m_error; }

    struct Counters {
        uint64_t listReplies = 0, heartbeats = 0, limited = 0, ignored = 0;
    };
    // Read after run() returned, or from the serving thread.
    const Counters& counters() const { return m_counters; }
    size_t serverCount() const { return m_registry.size(); }

    bool handleDatagram(const uint8_t* data, int32_t length, uint32_t clientId) override;
    uint32_t idleWaitMicros() override { return 50000; }  // stop() is seen within 50 ms

private:
    void handleMessage(const uint8_t* data, int32_t length, uint32_t clientId, uint32_t address,
                       uint32_t now);
    void expireServers(uint32_t now);

    MasterLimits m_limits;
    std::ostream& m_log;
    std::unique_ptr<ServerTransport> m_net;
    uint16_t m_port = 0;
    std::string m_error;
    std::atomic<bool> m_stopping{false};
    ServerRegistry m_registry;
    AddressRateLimiter m_queriesByAddress, m_heartbeatsByAddress;
    TokenBucket m_queries, m_heartbeats;
    uint32_t m_lastExpiry = 0;
    Counters m_counters;
};

}  // namespace va
