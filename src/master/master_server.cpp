#include "master/master_server.h"

#include "net/messages.h"
#include "net/net_server.h"
#include "platform/clock.h"

#include <ostream>

namespace va {

MasterServer::MasterServer(const MasterLimits& limits, std::ostream& log)
    : m_limits(limits),
      m_log(log),
      m_registry(limits.maxServers, limits.maxServersPerAddress, limits.expiryMillis),
      m_queriesByAddress(limits.queriesPerAddressPerSecond, limits.queryBurstPerAddress,
                         limits.maxTrackedAddresses),
      m_heartbeatsByAddress(limits.heartbeatsPerAddressPerSecond, limits.heartbeatBurstPerAddress,
                            limits.maxTrackedAddresses),
      m_queries(limits.queriesPerSecond, limits.queryBurst, nowMillis()),
      m_heartbeats(limits.heartbeatsPerSecond, limits.heartbeatBurst, nowMillis()) {}

MasterServer::~MasterServer() = default;

bool MasterServer::start(uint16_t port) {
    auto net = std::make_unique<NetServer>();
    if (!net->init(port)) {
        m_error = "Couldn't open UDP port " + std::to_string(port) + ": " + net->errorText();
        return false;
    }
    m_port = net->boundPort();
    m_net = std::move(net);
    m_lastExpiry = nowMillis();
    return true;
}

bool MasterServer::run() {
    if (!m_net) {
        m_error = "The master server was not started.";
        return false;
    }
    if (m_net->loop(*this)) return true;
    m_error = "Couldn't receive: " + m_net->errorText();
    return false;
}

bool MasterServer::handleDatagram(const uint8_t* data, int32_t length, uint32_t clientId) {
    const uint32_t now = nowMillis();
    uint32_t address = 0;
    // Each datagram stands alone: its peer is forgotten once it has been answered. A nothing-
    // pending pass names the last peer again, which is then already gone.
    if (clientId != kNoClientId && m_net->getaddr(clientId, address)) {
        if (length >= 0) handleMessage(data, length, clientId, address, now);
        m_net->remove(clientId);
    }
    m_net->clearError();
    if (now - m_lastExpiry >= 1000) expireServers(now);
    return !m_stopping.load();
}

void MasterServer::handleMessage(const uint8_t* data, int32_t length, uint32_t clientId,
                                 uint32_t address, uint32_t now) {
    if (length == 1 && data[0] == C2M_LISTQUERY) {
        if (!m_queriesByAddress.allow(address, now) || !m_queries.take(now)) {
            ++m_counters.limited;
            return;
        }
        const std::vector<uint8_t>& reply = m_registry.listReply(kMaxListedPerReply);
        // An empty list is an empty payload: the client still learns that none are known.
        static const uint8_t kNothing = 0;
        m_net->send(clientId, reply.empty() ? &kNothing : reply.data(), reply.size());
        ++m_counters.listReplies;
        return;
    }
    uint16_t port = 0;
    if (length == 3 && data[0] == S2M_HEARTBEAT && readHeartbeat(data, length, port)) {
        if (port == 0) {
            ++m_counters.ignored;
            return;
        }
        if (!m_heartbeatsByAddress.allow(address, now) || !m_heartbeats.take(now)) {
            ++m_counters.limited;
            return;
        }
        ++m_counters.heartbeats;
        const ListedServer server{address, port};
        if (m_registry.heartbeat(server, now) == ServerRegistry::Beat::kAdded) {
            m_log << "added " << listedServerText(server) << " (" << m_registry.size()
                  << " listed)" << std::endl;
        }
        return;
    }
    ++m_counters.ignored;
}

void MasterServer::expireServers(uint32_t now) {
    m_lastExpiry = now;
    m_registry.expire(now, [this](const ListedServer& server) {
        m_log << "removed " << listedServerText(server) << " (no heartbeat; "
              << m_registry.size() << " listed)" << std::endl;
    });
}

}  // namespace va
