// A game server that plays by none of the rules, for the client's end-to-end tests: it answers a
// connect like a real server and then sends whatever a test asks, as fast as it asks, with the
// connection number it chooses. Built on a raw socket, not on the game's server transport.
#pragma once

#include "console/var_store.h"
#include "net/snapshot.h"
#include "platform/udp_socket.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace va::test {

// A state that only the fields the client's clock and order checks read tell apart.
StateBytes hostileState(uint32_t gameTime, uint32_t gameseq, uint32_t matchStart = 0);

class HostileServer {
public:
    HostileServer();  // on a free UDP port on every local address
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    uint16_t port() const { return m_socket.localPort(); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port()); }

    // Waits for a C2S_CONNECT and answers it with S2C_INIT (the map, slot localId, or the block
    // given); false when none came within timeoutMs.
    bool acceptClient(const std::string& map, int localId = 0, int timeoutMs = 10000);
    bool acceptClient(const VarStore& init, int timeoutMs = 10000);
    // The same on a thread of its own, for a client that waits in connect on this thread;
    // finishAccepting joins it and tells whether a client was accepted.
    void acceptInBackground(const VarStore& init, int timeoutMs = 10000);
    bool finishAccepting();
    bool haveClient() const { return m_haveClient; }
    uint32_t clientConnNumber() const { return m_clientConn; }

    // A message to the client with its own connection number, or with the one given (what a
    // spoofing stranger must guess). Messages over 1024 bytes go in pieces.
    bool send(const std::vector<uint8_t>& message);
    bool sendWithConnNumber(uint32_t connNumber, const std::vector<uint8_t>& message);
    bool sendParams(int type, const VarStore& params);
    // S2C_GAMESTATE: the whole state, or its difference against base (delta_gameseq baseSeq).
    bool sendState(const StateBytes& state);
    bool sendDelta(const StateBytes& state, const StateBytes& base, uint32_t headerSeq);

    // Reads what the client sent for about ms milliseconds (0: only what is pending).
    void drain(int ms = 0);
    // Messages of this type received from the client so far.
    int received(int type) const;

private:
    bool sendDatagram(uint32_t connNumber, const std::vector<uint8_t>& message);
    // payload run-length coded behind header (its type and length filled in here).
    bool sendSnapshot(const StateBytes& payload, SnapshotHeader header);
    void take(const uint8_t* datagram, int length, const Ipv4Address& from);

    UdpSocket m_socket;
    bool m_haveClient = false;
    Ipv4Address m_client;
    uint32_t m_clientConn = 0;
    uint32_t m_splitCounter = 0;
    std::map<int, int> m_received;
    std::thread m_acceptor;
    std::atomic<bool> m_accepted{false};
};

}  // namespace va::test
