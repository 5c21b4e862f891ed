// The client's transport: one socket talking to one server (the game connection, and each
// short-lived query and heartbeat socket). Every init draws a new random connection number;
// datagrams that carry another one, or come from anyone but the server, never reach the
// handler. A stranger who does not see our traffic cannot guess the number, so cannot inject
// messages by spraying our ports.
#pragma once

#include "net/packet_header.h"
#include "net/reassembly.h"
#include "net/transport.h"
#include "platform/udp_socket.h"

#include <array>
#include <ostream>
#include <vector>

namespace va {

class NetClient : public ClientTransport {
public:
    explicit NetClient(std::ostream& log);
    ~NetClient() override;

    bool init(const std::string& host, uint16_t port) override;
    bool loop(NetClientHandler& handler) override;
    bool send(const uint8_t* data, size_t length) override;
    bool shutdown() override;

    uint32_t connNumber() const { return m_connNumber; }
    uint16_t boundPort() const { return m_socket.localPort(); }
    const Reassembler& reassembly() const { return m_reassembly; }
    const Ipv4Address& serverAddress() const { return m_server; }
    int descriptor() const { return m_socket.descriptor(); }
    // Our programs' header extension (net/packet_header.h): sent with every later message, and
    // as it came on the last datagram from the server.
    void setHeaderExtension(const HeaderExtension& extension) { m_sendExtension = extension; }
    // The local address the next init binds (all zeros, the default: any). Tests give players
    // addresses of their own on loopback, 127.0.0.2 and up.
    void setLocalAddress(const std::array<uint8_t, 4>& local) { m_local = local; }
    const HeaderExtension& receivedExtension() const { return m_receivedExtension; }

private:
    bool socketFailure(const char* call) { return callFailed(call, m_socket.lastError()); }
    // Receives one datagram (gotDatagram): message and length are the message it brings or
    // completes, else (nullptr, -1). False after a receive error other than nothing pending.
    bool receiveOne(const uint8_t*& message, int32_t& length, bool& gotDatagram);
    void warnStranger(const Ipv4Address& from);

    std::ostream& m_log;
    bool m_initialized = false;
    UdpSocket m_socket;
    Ipv4Address m_server;
    std::array<uint8_t, 4> m_local{};
    std::vector<uint8_t> m_receive;
    std::array<uint8_t, kDatagramBufferSize> m_send{};
    uint32_t m_connNumber = 0;
    Reassembler m_reassembly;
    HeaderExtension m_sendExtension{}, m_receivedExtension{};
    // Strangers' datagrams are reported at most once a second, with how many went unreported.
    uint32_t m_lastStrangerWarning = 0;
    uint32_t m_unreportedStrangers = 0;
    bool m_warnedStranger = false;
};

}  // namespace va
