// A server transport in memory, to run the real ServerApp inside a test on simulated time.
// Clients made by client() hand their messages straight to the server and get its messages back
// whole; each stands for a socket of its own on 127.0.0.1, a stranger until the server admits
// it. Where the network transport waits on its socket for the handler's idle time, this one
// moves the simulated clock on by that time, so a frame is due at every pass that asks for one.
#pragma once

#include "net/transport.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace va::test {

// While one lives, the process's millisecond clock reads simulated time, which only advance()
// moves.
class SimulatedClock {
public:
    SimulatedClock();
    ~SimulatedClock();
    SimulatedClock(const SimulatedClock&) = delete;
    SimulatedClock& operator=(const SimulatedClock&) = delete;

    uint32_t now() const { return s_now.load(); }
    void advance(uint32_t ms) { s_now += ms; }

private:
    static uint32_t read() { return s_now.load(); }
    static std::atomic<uint32_t> s_now;
};

class MemoryServerTransport : public ServerTransport {
public:
    using Bytes = std::vector<uint8_t>;

    explicit MemoryServerTransport(SimulatedClock& clock) : m_clock(clock) {}

    // A new client with the next id; the server knows it from its first message on.
    std::unique_ptr<ClientTransport> client();
    // Called before every pass of the loop: what the test's clients do now. False ends the loop.
    void onPass(std::function<bool()> step) { m_step = std::move(step); }

    bool init(uint16_t, const std::string&) override { return true; }
    bool loop(NetServerHandler& handler) override;
    bool send(uint32_t clientId, const uint8_t* data, size_t length) override;
    const DatagramSource& source() const override { return m_source; }
    bool reply(const uint8_t* data, size_t length, const HeaderExtension& extension) override;
    bool admit(uint32_t clientId) override;
    bool remove(uint32_t clientId) override;
    bool getaddr(uint32_t clientId, uint32_t& address) override;
    bool shutdown() override { return true; }

    // For the client side, by the index of the client() call.
    void fromClient(size_t client, Bytes message);
    std::deque<Bytes>& toClient(size_t client) { return m_clients[client].inbox; }

private:
    struct Client {
        uint32_t id = kNoClientId;  // the id the server admitted it as
        std::deque<Bytes> inbox;
    };

    bool unknown(const char* call, uint32_t clientId);
    // The client admitted as id, or nullptr.
    Client* admitted(uint32_t id);

    SimulatedClock& m_clock;
    std::function<bool()> m_step;
    std::deque<std::pair<size_t, Bytes>> m_pending;
    std::vector<Client> m_clients;
    size_t m_current = 0;  // the client whose message is being handled
    DatagramSource m_source;
};

}  // namespace va::test
