/*
 * Connects servers and clients inside one process through in-memory queues instead of sockets.
 * Each client() call adds a Client slot, and the slot's index names that client from then on. A
 * client's send queues a message in the server's m_pending; the server's send and reply push into
 * a slot's inbox, which that client's loop empties. The server loop runs while m_step returns
 * true. Each round delivers what is pending, makes one idle call to the handler, then advances the
 * simulated clock by the handler's idle wait. SimulatedClock replaces the millisecond source for
 * its lifetime.
 */
#include "support/memory_transport.h"

#include "platform/clock.h"

#include <algorithm>
#include <string>

namespace va::test {
namespace {

constexpr uint32_t kLoopback = 0x0100007f;  // 127.0.0.1 in network order
constexpr uint16_t kFirstPort = 20000;      // client i stands for 127.0.0.1:20000 + i
constexpr uint32_t kConnNumber = 1;

class MemoryClientTransport : public ClientTransport {
public:
    // Holds a reference, so the server transport must outlive every client it handed out.
    MemoryClientTransport(MemoryServerTransport& server, size_t id) : m_server(server), m_id(id) {}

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
            // When the handler refuses, the rest stays queued for the next loop.
            if (!handler.handleDatagram(message.data(), int32_t(message.size()))) return true;
        }
        // The null, -1 call tells the handler nothing more is pending.
        handler.handleDatagram(nullptr, -1);
        return true;
    }
    bool shutdown() override { return true; }

private:
    MemoryServerTransport& m_server;
    size_t m_id;
};

}  // namespace

std::atomic<uint32_t> SimulatedClock::s_now{0};

SimulatedClock::SimulatedClock() {
    // Starts from the real time, so times read before and after it continue.
    s_now = nowMillis();
    setMillisSource(&SimulatedClock::read);
}

SimulatedClock::~SimulatedClock() { setMillisSource(nullptr); }

std::unique_ptr<ClientTransport> MemoryServerTransport::client() {
    m_clients.emplace_back();
    return std::make_unique<MemoryClientTransport>(*this, m_clients.size() - 1);
}

void MemoryServerTransport::fromClient(size_t client, Bytes message) {
    m_pending.emplace_back(client, std::move(message));
}

bool MemoryServerTransport::loop(NetServerHandler& handler) {
    // Without a step callback the loop returns at once.
    while (m_step && m_step()) {
        for (; !m_pending.empty(); m_pending.pop_front()) {
            const auto& [client, message] = m_pending.front();
            m_current = client;
            m_source = DatagramSource{Ipv4Address({127, 0, 0, 1}, uint16_t(kFirstPort + client)),
                                      kConnNumber,
                                      {},
                                      kNoClientId};
            // Passes the slot's admitted id, or kNoClientId until admit is called for it.
            if (!handler.handleDatagram(message.data(), int32_t(message.size()),
                                        m_clients[client].id))
                return true;
        }
        if (!handler.handleDatagram(nullptr, -1, kNoClientId)) return true;
        // Microseconds are turned into milliseconds, with a minimum of one: a 500 µs wait gives 0,
        // raised to 1, so simulated time always moves on.
        m_clock.advance(std::max<uint32_t>(handler.idleWaitMicros() / 1000, 1));
    }
    return true;
}

bool MemoryServerTransport::unknown(const char* call, uint32_t clientId) {
    // Records the error and fails the call.
    appendError(std::string(call) + "() called with unrecognized client ID " +
                std::to_string(clientId));
    return false;
}

MemoryServerTransport::Client* MemoryServerTransport::admitted(uint32_t id) {
    // kNoClientId never matches, so slots that were never admitted or were removed are not found.
    if (id == kNoClientId) return nullptr;
    for (Client& client : m_clients)
        if (client.id == id) return &client;
    return nullptr;
}

bool MemoryServerTransport::send(uint32_t clientId, const uint8_t* data, size_t length) {
    Client* client = admitted(clientId);
    if (!client) return unknown("send", clientId);
    client->inbox.emplace_back(data, data + length);
    return true;
}

bool MemoryServerTransport::reply(const uint8_t* data, size_t length, const HeaderExtension&) {
    // A reply goes to the slot whose message is being handled.
    m_clients[m_current].inbox.emplace_back(data, data + length);
    return true;
}

bool MemoryServerTransport::admit(uint32_t clientId) {
    // Fails when the id is already taken or the current slot already has one.
    if (admitted(clientId) || m_clients[m_current].id != kNoClientId)
        return unknown("admit", clientId);
    m_clients[m_current].id = clientId;
    return true;
}

bool MemoryServerTransport::remove(uint32_t clientId) {
    Client* client = admitted(clientId);
    if (!client) return unknown("remove", clientId);
    // The slot stays in place with its id cleared, so later messages from it arrive as an
    // unadmitted client.
    client->id = kNoClientId;
    return true;
}

bool MemoryServerTransport::getaddr(uint32_t clientId, uint32_t& address) {
    if (!admitted(clientId)) return unknown("getaddr", clientId);
    // Every client reports 127.0.0.1.
    address = kLoopback;
    return true;
}

}  // namespace va::test
