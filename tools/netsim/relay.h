// A UDP relay between clients and one server, each direction through its own link model: the
// clients send to the relay's port, the relay sends on to the server from a socket of each
// client's own (so the server tells them apart) and the server's answers back the same way.
// It runs on a thread of its own until stopped.
#pragma once

#include "netsim/link_model.h"
#include "platform/udp_socket.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace va::netsim {

struct RelaySettings {
    uint16_t listenPort = 0;  // 0: the system chooses (port() tells)
    std::string target;       // "host:port" of the server
    LinkSettings up, down;    // client to server, and back
    uint64_t seed = 1;
};

struct RelayCounts {
    LinkCounts up, down;  // summed over the clients
    size_t clients = 0;
};

class Relay {
public:
    // Clients beyond this many, and datagrams waiting beyond this many, are dropped.
    static constexpr size_t kMaxClients = 64;
    static constexpr size_t kMaxWaiting = 1 << 16;

    Relay() = default;
    ~Relay() { stop(); }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // Opens the port, looks up the target and starts the thread; false with the reason in error.
    bool start(const RelaySettings& settings, std::string& error);
    void stop();
    uint16_t port() const { return m_listen.localPort(); }
    // While down nothing gets through either way (an outage from now on until set back).
    void setDown(bool down) { m_down = down; }
    RelayCounts counts() const;

private:
    struct Peer {
        Ipv4Address client;
        UdpSocket upstream;
        LinkModel up, down;
        Peer(const Ipv4Address& address, const RelaySettings& settings, uint64_t seed)
            : client(address), up(settings.up, seed), down(settings.down, seed ^ 0xd0d0d0d0u) {}
    };
    struct Waiting {
        uint32_t atMs;
        uint64_t order;  // first sent first among equal times
        size_t peer;
        bool toServer;
        std::vector<uint8_t> bytes;
        bool operator>(const Waiting& other) const {
            return atMs != other.atMs ? atMs > other.atMs : order > other.order;
        }
    };

    void run();
    uint32_t nowMs() const;
    int waitMillis() const;
    void readClients();
    void readServer(size_t peer);
    Peer* peerFor(const Ipv4Address& client);
    void schedule(const Delivery& delivery, size_t peer, bool toServer, const uint8_t* data,
                  size_t size);
    void deliverDue();

    RelaySettings m_settings;
    Ipv4Address m_target;
    UdpSocket m_listen;
    std::vector<std::unique_ptr<Peer>> m_peers;
    std::map<Ipv4Address, size_t> m_peerIndex;
    std::priority_queue<Waiting, std::vector<Waiting>, std::greater<Waiting>> m_waiting;
    uint64_t m_order = 0;
    std::vector<uint8_t> m_buffer;  // one datagram as it is read, on the relay's thread
    std::chrono::steady_clock::time_point m_started;
    std::atomic<bool> m_down{false}, m_stop{false};
    mutable std::mutex m_countsMutex;  // the peers' models, read by counts()
    std::thread m_thread;
};

}  // namespace va::netsim
