// The game servers the master lists: each one an address and game port that answered the
// master's challenge, kept while its answers keep coming and forgotten a while after the last.
// Both the whole table and the servers of one address are capped, so nobody can fill the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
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
    enum class Proof { kAdded, kRenewed, kRefused };
    // A listed server is challenged at most this often, however many heartbeats name it.
    static constexpr uint32_t kChallengeGapMillis = 1000;

    ServerRegistry(size_t maxServers, size_t maxPerAddress, uint32_t expiryMillis)
        : m_maxServers(maxServers), m_maxPerAddress(maxPerAddress), m_expiryMillis(expiryMillis) {}

    // The server answered a challenge: listed, or its listing renewed.
    Proof prove(const ListedServer& server, uint32_t now);
    bool listed(const ListedServer& server) const { return m_servers.contains(server); }
    // For a listed server: whether a challenge may go out now, noting it if so.
    bool takeChallenge(const ListedServer& server, uint32_t now);
    // Forgets every server whose last answer is expiryMillis or more ago, telling removed.
    void expire(uint32_t now, const std::function<void(const ListedServer&)>& removed);

    // The list reply: 6 bytes per server (the address as it is in memory, the port
    // little-endian), at most maxEntries servers, always in the same order.
    std::span<const uint8_t> listReply(size_t maxEntries);
    // A list reply of at most maxEntries servers that starts where the last one stopped, so
    // that clients which only get short lists see every server over time.
    std::span<const uint8_t> shortReply(size_t maxEntries);

    size_t size() const { return m_servers.size(); }

private:
    struct Entry {
        uint32_t lastProof, lastChallenge;
    };
    const std::vector<uint8_t>& wholeList();

    size_t m_maxServers, m_maxPerAddress;
    uint32_t m_expiryMillis;
    std::map<ListedServer, Entry> m_servers;
    std::map<uint32_t, size_t> m_perAddress;
    // The list is built once per change of the table, not once per query.
    std::vector<uint8_t> m_whole, m_short;
    bool m_wholeCurrent = false;
    size_t m_nextShort = 0;  // the entry the next short list starts with
};

}  // namespace va
