// The game servers the master knows: each one the source address of its heartbeats with the
// game port the heartbeat carries, forgotten when it has not beaten for a while. Both the whole
// table and the servers of one source address are capped, so nobody can fill the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace va {

// A listed server: IPv4 address in network order (its first byte in memory is a of a.b.c.d)
// and game port.
struct ListedServer {
    uint32_t address;
    uint16_t port;
    auto operator<=>(const ListedServer&) const = default;
};

// "a.b.c.d:port"
std::string listedServerText(const ListedServer& server);

class ServerRegistry {
public:
    enum class Beat { kAdded, kRenewed, kRefused };

    ServerRegistry(size_t maxServers, size_t maxPerAddress, uint32_t expiryMillis)
        : m_maxServers(maxServers), m_maxPerAddress(maxPerAddress), m_expiryMillis(expiryMillis) {}

    Beat heartbeat(const ListedServer& server, uint32_t now);
    // Forgets every server whose last heartbeat is expiryMillis or more ago, telling removed.
    void expire(uint32_t now, const std::function<void(const ListedServer&)>& removed);

    // The list reply: 6 bytes per server (the address as it is in memory, the port
    // little-endian), at most maxEntries servers, always in the same order.
    const std::vector<uint8_t>& listReply(size_t maxEntries);

    size_t size() const { return m_lastBeat.size(); }

private:
    size_t m_maxServers, m_maxPerAddress;
    uint32_t m_expiryMillis;
    std::map<ListedServer, uint32_t> m_lastBeat;
    std::map<uint32_t, size_t> m_perAddress;
    // The reply is built once per change of the table, not once per query.
    std::vector<uint8_t> m_reply;
    size_t m_replyEntries = 0;
    bool m_replyCurrent = false;
};

}  // namespace va
