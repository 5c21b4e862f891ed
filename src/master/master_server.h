// The master server: game servers announce themselves with heartbeats and prove their address
// by answering a challenge, clients ask for the list (the rules are MasterResponder's). This
// class is the socket around the rules: the transport forgets each peer as soon as its
// datagram is handled, and servers whose answers stopped are forgotten once a second.
#pragma once

#include "master/master_responder.h"
#include "net/transport.h"

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace va {

class NetServer;

class MasterServer : public NetServerHandler {
public:
    // Lines for servers added and removed, and failures, go to log.
    MasterServer(const MasterLimits& limits, std::ostream& log);
    ~MasterServer() override;

    // Opens the UDP port (0: the system picks one, see port()).
    bool start(uint16_t port);
    uint16_t port() const { return m_port; }
    // Serves until stop(); false when the transport fails (the reason is in errorText()).
    bool run();
    // Safe from another thread or a signal handler.
    void stop() { m_stopping.store(true); }
    const std::string& errorText() const { return m_error; }

    // Read after run() returned, or from the serving thread.
    const MasterResponder::Counters& counters() const { return m_responder.counters(); }
    size_t serverCount() const { return m_responder.serverCount(); }

    bool handleDatagram(const uint8_t* data, int32_t length, uint32_t clientId) override;
    uint32_t idleWaitMicros() override { return 50000; }  // stop() is seen within 50 ms

private:
    MasterResponder m_responder;
    std::unique_ptr<NetServer> m_net;
    uint16_t m_port = 0;
    std::string m_error;
    std::atomic<bool> m_stopping{false};
    uint32_t m_lastExpiry = 0;
};

}  // namespace va
