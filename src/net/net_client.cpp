#include "net/net_client.h"

#include "net/packet_header.h"
#include "platform/clock.h"
#include "platform/secure_random.h"
#include "platform/winsock_errors.h"

#include <cstring>
#include <iostream>

namespace va {
namespace {

constexpr int kSelectMicroseconds = 500;
constexpr uint32_t kStrangerWarningMillis = 1000;
constexpr int kSkippedPerHandOver = 256;

// A connection number no earlier connection of this object had just before: datagrams still
// on their way for the old one are dropped.
uint32_t nextConnNumber(uint32_t previous) {
    uint32_t next = secureRandom32();
    while (next == previous || next == 0) next = secureRandom32();
    return next;
}

}  // namespace

std::unique_ptr<ClientTransport> makeNetClient() { return std::make_unique<NetClient>(std::cerr); }
std::unique_ptr<ClientTransport> makeNetClient(std::ostream& log) {
    return std::make_unique<NetClient>(log);
}

NetClient::NetClient(std::ostream& log)
    : m_log(log), m_receive(kDatagramBufferSize), m_reassembly(log) {}

NetClient::~NetClient() {
    if (m_initialized) shutdown();
}

bool NetClient::init(const std::string& host, uint16_t port) {
    m_connNumber = nextConnNumber(m_connNumber);
    if (m_initialized) {
        appendError("Already initialized.");
        return false;
    }
    // Pieces of an earlier connection can only be completed, wrongly, by this one's.
    m_reassembly.clear();
    std::array<uint8_t, 4> address;
    int lookupError = 0;
    bool ok = m_socket.open() || socketFailure("socket");
    ok = ok && (m_socket.setNonBlocking() || socketFailure("ioctlsocket"));
    if (ok && !lookupIpv4Host(host, address, lookupError))
        ok = callFailed("gethost...", lookupError);
    if (ok && !m_socket.bind(0, m_local)) {
        socketFailure("bind");
        closeSocket(m_socket);
        return false;
    }
    if (!ok) {
        if (m_socket.isOpen()) m_socket.close();
        return false;
    }
    m_server = Ipv4Address(address, port);
    m_initialized = true;
    return true;
}

bool NetClient::send(const uint8_t* data, size_t length) {
    if (!m_initialized) {
        appendError("Can't send, not initialized");
        return false;
    }
    if (!data) {
        appendError("NetClient::send() called with invalid pointer, ignored");
        return false;
    }
    if (length > m_send.size() - kPacketHeaderSize) {
        appendError("Call to sendto() returned error WSAEMSGSIZE");
        return false;
    }
    PacketHeader header{};
    header.connNumber = m_connNumber;
    header.extension = m_sendExtension;
    writePacketHeader(header, m_send.data());
    std::memcpy(m_send.data() + kPacketHeaderSize, data, length);
    return m_socket.send(m_send.data(), kPacketHeaderSize + length, m_server) ||
           socketFailure("sendto");
}

bool NetClient::receiveOne(const uint8_t*& message, int32_t& length, bool& gotDatagram) {
    message = nullptr;
    length = -1;
    Ipv4Address from;
    const int received = m_socket.receive(m_receive.data(), m_receive.size(), from);
    gotDatagram = received >= 0;
    if (received < 0)
        return wsaMeansNothingPending(m_socket.lastError()) || socketFailure("recvfrom");
    if (from != m_server) {
        warnStranger(from);
        return true;
    }
    PacketHeader header;
    if (!readPacketHeader(m_receive.data(), size_t(received), header) ||
        header.connNumber != m_connNumber)
        return true;
    m_receivedExtension = header.extension;
    const uint8_t* payload = m_receive.data() + kPacketHeaderSize;
    const size_t size = size_t(received) - kPacketHeaderSize;
    if (!header.fragmented) {
        message = payload;
        length = int32_t(size);
        return true;
    }
    length = m_reassembly.addPiece(header.fragMessageId, header.fragIndex, header.fragCount,
                                   payload, size, nowMillis(), m_receive);
    if (length >= 0) message = m_receive.data();
    return true;
}

// A flood from strangers must not turn into a flood of log lines.
void NetClient::warnStranger(const Ipv4Address& from) {
    const uint32_t now = nowMillis();
    if (m_warnedStranger && now - m_lastStrangerWarning < kStrangerWarningMillis) {
        ++m_unreportedStrangers;
        return;
    }
    m_log << "WARNING: ignoring datagrams from unrecognized source: " << from.dotted();
    if (m_unreportedStrangers > 0)
        m_log << " (and " << m_unreportedStrangers << " more since the last warning)";
    m_log << "\n";
    m_warnedStranger = true;
    m_lastStrangerWarning = now;
    m_unreportedStrangers = 0;
}

bool NetClient::loop(NetClientHandler& handler) {
    if (!m_initialized) {
        appendError("Can't loop, not initialized");
        return false;
    }
    m_reassembly.dropExpired(nowMillis());
    int skipped = 0;
    for (;;) {
        m_socket.waitReadable(kSelectMicroseconds);
        const uint8_t* message;
        int32_t length;
        bool gotDatagram;
        if (!receiveOne(message, length, gotDatagram)) return false;
        // A datagram that brings no message (a stranger's, another connection's, a piece of one
        // not yet whole) is not "nothing pending": handed over as that, a flood of them would
        // end every pass at its first datagram and hold the server's back. Read on, up to a cap
        // that still lets the handler look at its clock.
        if (!message && gotDatagram && ++skipped < kSkippedPerHandOver) continue;
        skipped = 0;
        m_reassembly.dropExpired(nowMillis());
        if (!handler.handleDatagram(message, length)) {
            m_reassembly.dropExpired(nowMillis());
            return true;
        }
    }
}

bool NetClient::shutdown() {
    if (!m_initialized) {
        appendError("Can't shut down, not initialized");
        return false;
    }
    if (!closeSocket(m_socket)) return false;
    m_reassembly.dropExpired(nowMillis());
    m_initialized = false;
    return true;
}

}  // namespace va
