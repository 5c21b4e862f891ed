#include "master/server_registry.h"

#include <cstring>

namespace va {

std::string listedServerText(const ListedServer& server) {
    uint8_t bytes[4];
    std::memcpy(bytes, &server.address, 4);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) +
           "." + std::to_string(bytes[3]) + ":" + std::to_string(server.port);
}

ServerRegistry::Beat ServerRegistry::heartbeat(const ListedServer& server, uint32_t now) {
    const auto known = m_lastBeat.find(server);
    if (known != m_lastBeat.end()) {
        known->second = now;
        return Beat::kRenewed;
    }
    size_t& fromAddress = m_perAddress[server.address];
    if (m_lastBeat.size() >= m_maxServers || fromAddress >= m_maxPerAddress) {
        if (fromAddress == 0) m_perAddress.erase(server.address);
        return Beat::kRefused;
    }
    ++fromAddress;
    m_lastBeat.emplace(server, now);
    m_replyCurrent = false;
    return Beat::kAdded;
}

void ServerRegistry::expire(uint32_t now, const std::function<void(const ListedServer&)>& removed) {
    for (auto it = m_lastBeat.begin(); it != m_lastBeat.end();) {
        if (now - it->second < m_expiryMillis) {
            ++it;
            continue;
        }
        const ListedServer gone = it->first;
        it = m_lastBeat.erase(it);
        if (--m_perAddress[gone.address] == 0) m_perAddress.erase(gone.address);
        m_replyCurrent = false;
        removed(gone);
    }
}

const std::vector<uint8_t>& ServerRegistry::listReply(size_t maxEntries) {
    if (m_replyCurrent && m_replyEntries == maxEntries) return m_reply;
    m_reply.clear();
    for (const auto& [server, lastBeat] : m_lastBeat) {
        if (m_reply.size() / 6 >= maxEntries) break;
        uint8_t entry[6];
        std::memcpy(entry, &server.address, 4);
        entry[4] = uint8_t(server.port & 0xff);
        entry[5] = uint8_t(server.port >> 8);
        m_reply.insert(m_reply.end(), entry, entry + 6);
    }
    m_replyEntries = maxEntries;
    m_replyCurrent = true;
    return m_reply;
}

}  // namespace va
