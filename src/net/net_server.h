// The dedicated server's transport: one socket on the game port. A source is a stranger until
// the application admits it under a client id, for the address and the connection number of the
// datagram being handled; after that only datagrams with both reach the handler under that id.
// Replies carry the peer's connection number. Messages over 1024 bytes go out in pieces. Every
// pending datagram is read at each wake-up, up to a batch at a time.
#pragma once

#include "net/packet_header.h"
#include "net/transport.h"
#include "platform/udp_socket.h"

#include <array>
#include <chrono>
#include <map>
#include <vector>

namespace va {

class NetServer : public ServerTransport {
public:
    NetServer() = default;
    ~NetServer() override;

    using ServerTransport::init;
    bool init(uint16_t port, const std::string& localHost) override;
    bool loop(NetServerHandler& handler) override;
    bool send(uint32_t clientId, const uint8_t* data, size_t length) override;
    const DatagramSource& source() const override { return m_source; }
    bool reply(const uint8_t* data, size_t length, const HeaderExtension& extension) override;
    bool admit(uint32_t clientId) override;
    bool remove(uint32_t clientId) override;
    bool getaddr(uint32_t clientId, uint32_t& address) override;
    bool shutdown() override;

    // The bound port (useful when init was given 0).
    uint16_t boundPort() const { return m_socket.localPort(); }

    // The header of the datagram being handled.
    const PacketHeader& lastHeader() const { return m_lastHeader; }
    // Datagrams dropped before the handler: shorter than a header, or longer than any message.
    uint64_t malformedDatagrams() const { return m_malformed; }
    // Sends to any address, split as send() does: the master answers strangers it keeps no id
    // for, with an extension in the header, and challenges servers it never heard from.
    bool sendTo(const Ipv4Address& to, uint32_t connNumber, const HeaderExtension& extension,
                const uint8_t* data, size_t length);

private:
    struct Peer {
        Ipv4Address address;
        uint32_t connNumber;
    };

    // Client messages are at most 4096 bytes; a datagram longer than this is nobody's message.
    static constexpr size_t kBatchBufferSize = 8192;
    static constexpr size_t kBatch = 32;
    static constexpr size_t kMaxBatches = 8;
    static constexpr std::chrono::microseconds kMinWakeInterval{2000};

    bool socketFailure(const char* call) { return callFailed(call, m_socket.lastError()); }
    // Hands one received datagram to the handler; false when the handler asked to stop.
    bool handOver(NetServerHandler& handler, const uint8_t* datagram, int length,
                  const Ipv4Address& from, uint32_t& lastId);
    bool sendDatagram(const Ipv4Address& to, const PacketHeader& header, const uint8_t* payload,
                      size_t length);

    bool m_initialized = false;
    UdpSocket m_socket;
    std::vector<uint8_t> m_receive = std::vector<uint8_t>(kBatch * kBatchBufferSize);
    std::array<uint8_t, kDatagramBufferSize> m_staging{};
    std::map<Ipv4Address, uint32_t> m_idByAddress;
    std::map<uint32_t, Peer> m_peers;  // the ids in use, ascending
    uint32_t m_splitCounter = 0;
    DatagramSource m_source;
    PacketHeader m_lastHeader{};
    uint64_t m_malformed = 0;
};

}  // namespace va
