// A server transport in memory, to run the real ServerApp inside a test on simulated time.
// Clients made by client() hand their messages straight to the server and get its messages back
// whole. Where the network transport waits on its socket for the handler's idle time, this one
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

    bool init(uint16_t) override { return true; }
    bool loop(NetServerHandler& handler) override;
    bool send(uint32_t clientId, const uint8_t* data, size_t length) override;
    bool remove(uint32_t clientId) override;
    bool getaddr(uint32_t clientId, uint32_t& address) override;
    bool shutdown() override { return true; }

    // For the client side.
    void fromClient(uint32_t clientId, Bytes message);
    std::deque<Bytes>& toClient(uint32_t clientId) { return m_peers[clientId].inbox; }

private:
    struct Peer {
        bool known = false;
        std::deque<Bytes> inbox;
    };

    bool unknown(const char* call, uint32_t clientId);

    SimulatedClock& m_clock;
    std::function<bool()> m_step;
    std::deque<std::pair<uint32_t, Bytes>> m_pending;
    std::vector<Peer> m_peers;
};

}  // namespace va::test
