#include "support/memory_transport.h"

#include "platform/clock.h"

#include <algorithm>
#include <string>

namespace va::test {
namespace {

constexpr uint32_t kLoopback = 0x0100007f;  // 127.0.0.1 in network order

class MemoryClientTransport : public ClientTransport {
public:
    MemoryClientTransport(MemoryServerTransport& server, uint32_t id)
        : m_server(server), m_id(id) {}

    bool init(const std::string&, uint16_t) override { return true; }
    bool send(const uint8_t* data, size_t length) override {
        m_server.fromClient(m_id, MemoryServerTransport::Bytes(data, data + length));
        return true;
    }
    // Hands over every message that arrived, then "nothing pending", as the network one does.
    bool loop(NetClientHandler& handler) override {
        auto& inbox = m_server.toClient(m_id);
        while (!inbox.empty()) {
            const MemoryServerTransport::Bytes message = std::move(inbox.front());
            inbox.pop_front();
            if (!handler.handleDatagram(message.data(), int32_t(message.size()))) return true;
        }
        handler.handleDatagram(nullptr, -1);
        return true;
    }
    bool shutdown() override { return true; }

private:
    MemoryServerTransport& m_server;
    uint32_t m_id;
};

}  // namespace

std::atomic<uint32_t> SimulatedClock::s_now{0};

SimulatedClock::SimulatedClock() {
    s_now = nowMillis();
    setMillisSource(&SimulatedClock::read);
}

SimulatedClock::~SimulatedClock() { setMillisSource(nullptr); }

std::unique_ptr<ClientTransport> MemoryServerTransport::client() {
    m_peers.emplace_back();
    return std::make_unique<MemoryClientTransport>(*this, uint32_t(m_peers.size() - 1));
}

void MemoryServerTransport::fromClient(uint32_t clientId, Bytes message) {
    m_peers[clientId].known = true;
    m_pending.emplace_back(clientId, std::move(message));
}

bool MemoryServerTransport::loop(NetServerHandler& handler) {
    while (m_step && m_step()) {
        for (; !m_pending.empty(); m_pending.pop_front()) {
            const auto& [id, message] = m_pending.front();
            if (!handler.handleDatagram(message.data(), int32_t(message.size()), id)) return true;
        }
        if (!handler.handleDatagram(nullptr, -1, kNoClientId)) return true;
        m_clock.advance(std::max<uint32_t>(handler.idleWaitMicros() / 1000, 1));
    }
    return true;
}

bool MemoryServerTransport::unknown(const char* call, uint32_t clientId) {
    appendError(std::string(call) + "() called with unrecognized client ID " +
                std::to_string(clientId));
    return false;
}

bool MemoryServerTransport::send(uint32_t clientId, const uint8_t* data, size_t length) {
    if (clientId >= m_peers.size() || !m_peers[clientId].known) return unknown("send", clientId);
    m_peers[clientId].inbox.emplace_back(data, data + length);
    return true;
}

bool MemoryServerTransport::remove(uint32_t clientId) {
    if (clientId >= m_peers.size() || !m_peers[clientId].known) return unknown("remove", clientId);
    m_peers[clientId].known = false;
    return true;
}

bool MemoryServerTransport::getaddr(uint32_t clientId, uint32_t& address) {
    if (clientId >= m_peers.size() || !m_peers[clientId].known) return unknown("getaddr", clientId);
    address = kLoopback;
    return true;
}

}  // namespace va::test
