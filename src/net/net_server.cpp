#include "net/net_server.h"

#include "platform/winsock_errors.h"

#include <algorithm>
#include <string>

namespace va {
namespace {}  // namespace

std::unique_ptr<ServerTransport> makeNetServer() { return std::make_unique<NetServer>(); }

NetServer::~NetServer() {
    if (m_initialized) shutdown();
}

bool NetServer::init(uint16_t port) {
    if (m_initialized) {
        appendError("Already initialized");
        return false;
    }
    bool ok = m_socket.open() || socketFailure("socket");
    ok = ok && (m_socket.setNonBlocking() || socketFailure("ioctlsocket"));
    ok = ok && (m_socket.bind(port) || socketFailure("bind"));
    if (!ok) {
        if (m_socket.isOpen()) m_socket.close();
        return false;
    }
    m_initialized = true;
    return true;
}

bool NetServer::identify(const Ipv4Address& from, bool hasHeader, uint32_t& clientId) {
    auto known = m_idByAddress.find(from);
    if (known != m_idByAddress.end()) {
        clientId = known->second;
        return true;
    }
    // A runt has no connection number to record: it reaches the handler as nothing received
    // and does not occupy an id that the application would never see.
    if (!hasHeader) {
        clientId = kNoClientId;
        return true;
    }
    uint32_t id = 0;
    for (const auto& [used, peer] : m_peers) {
        if (used != id) break;
        ++id;
    }
    if (id == kNoClientId) {
        appendError("Client address overflow");
        return false;
    }
    m_idByAddress.emplace(from, id);
    m_peers.emplace(id, Peer{from, m_lastHeader.connNumber});
    clientId = id;
    return true;
}

bool NetServer::loop(NetServerHandler& handler) {
    if (!m_initialized) {
        appendError("Can't loop, not initialized");
        return false;
    }
    uint32_t lastId = kNoClientId;
    for (;;) {
        m_socket.waitReadable(int(std::min<uint32_t>(handler.idleWaitMicros(), 1000000)));
        Ipv4Address from;
        const int received = m_socket.receive(m_receive.data(), m_receive.size(), from);
        bool keepGoing;
        if (received < 0) {
            if (!wsaMeansNothingPending(m_socket.lastError())) return socketFailure("recvfrom");
            keepGoing = handler.handleDatagram(m_receive.data() + kPacketHeaderSize, -61, lastId);
        } else {
            m_lastSource = from;
            const bool hasHeader =
                readPacketHeader(m_receive.data(), size_t(received), m_lastHeader);
            if (!identify(from, hasHeader, lastId)) return false;
            keepGoing = handler.handleDatagram(m_receive.data() + kPacketHeaderSize,
                                               received - int(kPacketHeaderSize), lastId);
        }
        if (!keepGoing) return true;
    }
}

bool NetServer::sendDatagram(const Ipv4Address& to, const PacketHeader& header,
                             const uint8_t* payload, size_t length) {
    writePacketHeader(header, m_staging.data());
    std::copy_n(payload, length, m_staging.data() + kPacketHeaderSize);
    return m_socket.send(m_staging.data(), kPacketHeaderSize + length, to) ||
           socketFailure("sendto");
}

bool NetServer::send(uint32_t clientId, const uint8_t* data, size_t length) {
    auto it = m_peers.find(clientId);
    if (it == m_peers.end()) {
        appendError("send() called with unrecognized client ID " + std::to_string(clientId));
        return false;
    }
    return sendTo(it->second.address, it->second.connNumber, HeaderExtension{}, data, length);
}

bool NetServer::sendTo(const Ipv4Address& to, uint32_t connNumber, const HeaderExtension& extension,
                       const uint8_t* data, size_t length) {
    PacketHeader header{};
    header.connNumber = connNumber;
    header.extension = extension;
    if (length <= kMaxUnsplitPayload) return sendDatagram(to, header, data, length);

    header.fragmented = 1;
    header.fragMessageId = m_splitCounter++;
    header.fragCount = uint32_t((length + kMaxUnsplitPayload - 1) / kMaxUnsplitPayload);
    for (uint32_t index = 0; index < header.fragCount; ++index) {
        header.fragIndex = index;
        const size_t offset = size_t(index) * kMaxUnsplitPayload;
        const size_t piece = std::min(kMaxUnsplitPayload, length - offset);
        // A lost piece loses the whole message: the first failure is the answer.
        if (!sendDatagram(to, header, data + offset, piece)) return false;
    }
    return true;
}

bool NetServer::remove(uint32_t clientId) {
    auto it = m_peers.find(clientId);
    if (it == m_peers.end()) {
        appendError("remove() called with unrecognized client ID " + std::to_string(clientId));
        return false;
    }
    m_idByAddress.erase(it->second.address);
    m_peers.erase(it);
    return true;
}

bool NetServer::getaddr(uint32_t clientId, uint32_t& address) {
    auto it = m_peers.find(clientId);
    if (it == m_peers.end()) {
        appendError("getaddr() called with unrecognized client ID " + std::to_string(clientId));
        return false;
    }
    address = it->second.address.networkAddress();
    return true;
}

bool NetServer::shutdown() {
    if (!m_initialized) {
        appendError("Can't shut down, not initialized");
        return false;
    }
    if (!closeSocket(m_socket)) return false;
    m_initialized = false;
    return true;
}

}  // namespace va
