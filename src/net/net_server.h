// The dedicated server's transport: one socket on the game port. Each new source address gets
// the smallest free client id and keeps it until the application removes it; replies carry the
// connection number the peer sent first. Messages over 1024 bytes go out in pieces.
#pragma once

#include "net/packet_header.h"
#include "net/transport.h"
#include "platform/udp_socket.h"

#include <array>
#include <map>

namespace va {

class NetServer : public ServerTransport {
public:
    NetServer() = default;
    ~NetServer() override;

    bool init(uint16_t port) override;
    bool loop(NetServerHandler& handler) override;
    bool send(uint32_t clientId, const uint8_t* data, size_t length) override;
    bool remove(uint32_t clientId) override;
    bool getaddr(uint32_t clientId, uint32_t& address) override;
    bool shutdown() override;

    // The bound port (useful when init was given 0).
    uint16_t boundPort() const { return m_socket.localPort(); }

    // The source and the header of the datagram last handed to the handler.
    const Ipv4Address& lastSource() const { return m_lastSource; }
    const PacketHeader& lastHeader() const { return m_lastHeader; }
    // Sends to any address, split as send() does: the master answers strangers it keeps no id
    // for, with an extension in the header, and challenges servers it never heard from.
    bool sendTo(const Ipv4Address& to, uint32_t connNumber, const HeaderExtension& extension,
                const uint8_t* data, size_t length);

private:
    struct Peer {
        Ipv4Address address;
        uint32_t connNumber;
    };

    bool socketFailure(const char* call) { return callFailed(call, m_socket.lastError()); }
    // The id of a datagram's source, registering a new address; false when none is left.
    bool identify(const Ipv4Address& from, bool hasHeader, uint32_t& clientId);
    bool sendDatagram(const Ipv4Address& to, const PacketHeader& header, const uint8_t* payload,
                      size_t length);

    bool m_initialized = false;
    UdpSocket m_socket;
    std::array<uint8_t, kDatagramBufferSize> m_receive{};
    std::array<uint8_t, kDatagramBufferSize> m_staging{};
    std::map<Ipv4Address, uint32_t> m_idByAddress;
    std::map<uint32_t, Peer> m_peers;  // the ids in use, ascending
    uint32_t m_splitCounter = 0;
    Ipv4Address m_lastSource;
    PacketHeader m_lastHeader{};
};

}  // namespace va
