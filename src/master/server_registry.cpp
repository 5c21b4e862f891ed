/*
 * Servers live in an ordered map keyed by address and port, and a count per address is kept in
 * step with it so that prove can refuse a new server when either cap is reached. prove adds or
 * renews a listing, takeChallenge rations challenges, and expire drops servers that have gone
 * silent. Every change to the table clears m_wholeCurrent, so wholeList rebuilds the
 * 6-byte-per-server list only when it is next asked for. listReply then serves a prefix of that
 * list, and shortReply serves a window that moves on with each call.
 */
#include "master/server_registry.h"

#include <algorithm>
#include <cstring>

namespace va {

namespace {

constexpr size_t kEntrySize = 6;

}  // namespace

std::string listedServerText(const ListedServer& server) {
    uint8_t bytes[4];
    std::memcpy(bytes, &server.address, 4);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]) + ":" +
           std::to_string(server.port);
}

ServerRegistry::Proof ServerRegistry::prove(const ListedServer& server, uint32_t now) {
    const auto known = m_servers.find(server);
    if (known != m_servers.end()) {
        known->second.lastProof = now;
        return Proof::kRenewed;
    }
    // operator[] inserts a zero count for an unseen address, so a refusal of that address must
    // erase the entry again or refused addresses would pile up in m_perAddress.
    size_t& fromAddress = m_perAddress[server.address];
    if (m_servers.size() >= m_maxServers || fromAddress >= m_maxPerAddress) {
        if (fromAddress == 0) m_perAddress.erase(server.address);
        return Proof::kRefused;
    }
    ++fromAddress;
    // lastChallenge starts at now, so takeChallenge refuses this server for its first
    // kChallengeGapMillis.
    m_servers.emplace(server, Entry{now, now});
    m_wholeCurrent = false;
    return Proof::kAdded;
}

bool ServerRegistry::takeChallenge(const ListedServer& server, uint32_t now) {
    const auto known = m_servers.find(server);
    // Unsigned subtraction gives the true elapsed time even when the millisecond counter wraps
    // between the two readings.
    if (known == m_servers.end() || now - known->second.lastChallenge < kChallengeGapMillis)
        return false;
    known->second.lastChallenge = now;
    return true;
}

void ServerRegistry::expire(uint32_t now, const std::function<void(const ListedServer&)>& removed) {
    for (auto it = m_servers.begin(); it != m_servers.end();) {
        if (now - it->second.lastProof < m_expiryMillis) {
            ++it;
            continue;
        }
        const ListedServer gone = it->first;
        it = m_servers.erase(it);
        // A count that reaches zero is erased, so m_perAddress only holds addresses that still
        // have listed servers.
        if (--m_perAddress[gone.address] == 0) m_perAddress.erase(gone.address);
        m_wholeCurrent = false;
        removed(gone);
    }
}

const std::vector<uint8_t>& ServerRegistry::wholeList() {
    if (m_wholeCurrent) return m_whole;
    m_whole.clear();
    for (const auto& [server, entry] : m_servers) {
        uint8_t bytes[kEntrySize];
        std::memcpy(bytes, &server.address, 4);
        // The port is stored low byte first, so 27500 (0x6B6C) is written as 0x6C, 0x6B.
        bytes[4] = uint8_t(server.port & 0xff);
        bytes[5] = uint8_t(server.port >> 8);
        m_whole.insert(m_whole.end(), bytes, bytes + kEntrySize);
    }
    m_wholeCurrent = true;
    return m_whole;
}

std::span<const uint8_t> ServerRegistry::listReply(size_t maxEntries) {
    const std::vector<uint8_t>& whole = wholeList();
    // With 25 servers and maxEntries 10, this is the first 60 bytes. The span points into m_whole
    // and stays valid only until the next rebuild.
    return {whole.data(), std::min(whole.size(), maxEntries * kEntrySize)};
}

std::span<const uint8_t> ServerRegistry::shortReply(size_t maxEntries) {
    const std::vector<uint8_t>& whole = wholeList();
    const size_t count = whole.size() / kEntrySize;
    // count can only be zero on this branch, so the modulo below never divides by zero.
    if (count <= maxEntries) return whole;
    m_short.clear();
    for (size_t i = 0; i < maxEntries; ++i) {
        // With 5 servers, maxEntries 2 and m_nextShort 4, the reply holds entries 4 and 0, and the
        // next reply starts at entry 1.
        const size_t at = (m_nextShort + i) % count * kEntrySize;
        m_short.insert(m_short.end(), whole.begin() + long(at),
                       whole.begin() + long(at + kEntrySize));
    }
    m_nextShort = (m_nextShort + maxEntries) % count;
    return m_short;
}

}  // namespace va
