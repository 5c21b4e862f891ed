/*
 * Runs the server side of the protocol on one non-blocking UDP socket. loop drains pending
 * datagrams in batches and passes each through handOver, which strips the header and names the
 * admitted client whose address and connection number both match. It then gives the handler one
 * timed pass. m_source is reset for each datagram, and reply and admit act on it. admit and remove
 * keep the address-to-id and id-to-peer maps in step, and send and reply both go through sendTo,
 * which splits long payloads.
 */
#include "net/net_server.h"

#include "platform/winsock_errors.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace va {
std::unique_ptr<ServerTransport> makeNetServer() { return std::make_unique<NetServer>(); }

// Closes the socket of a transport that is still initialized.
NetServer::~NetServer() {
    if (m_initialized) shutdown();
}

// The host lookup runs first, and its failure returns before any socket exists; an empty localHost
// skips it. A failure at open, non-blocking mode or bind closes an open socket and leaves the
// object uninitialized, so init can be called again.
bool NetServer::init(uint16_t port, const std::string& localHost) {
    if (m_initialized) {
        appendError("Already initialized");
        return false;
    }
    std::array<uint8_t, 4> local{};
    int lookupError = 0;
    if (!localHost.empty() && !lookupIpv4Host(localHost, local, lookupError))
        return callFailed("gethost...", lookupError);
    bool ok = m_socket.open() || socketFailure("socket");
    ok = ok && (m_socket.setNonBlocking() || socketFailure("ioctlsocket"));
    ok = ok && (m_socket.bind(port, local) || socketFailure("bind"));
    if (!ok) {
        if (m_socket.isOpen()) m_socket.close();
        return false;
    }
    m_initialized = true;
    return true;
}

// A datagram from the address and connection number of an admitted peer comes under its id;
// anything else, a new connection from a known socket included, comes from a stranger.
bool NetServer::handOver(NetServerHandler& handler, const uint8_t* datagram, int length,
                         const Ipv4Address& from, uint32_t& lastId) {
    // The datagram is dropped and counted, and returning true keeps the loop running.
    if (length < int(kPacketHeaderSize) || length > int(kBatchBufferSize)) {
        ++m_malformed;
        return true;
    }
    readPacketHeader(datagram, size_t(length), m_lastHeader);
    // The source is reset for every datagram, so a stranger never inherits the previous sender's
    // id.
    m_source = DatagramSource{from, m_lastHeader.connNumber, m_lastHeader.extension, kNoClientId};
    uint32_t id = kNoClientId;
    // A known address with another connection number, such as a client back with a new one, stays
    // a stranger. heldBy names the id holding the address, and admit refuses the stranger until
    // that id is removed.
    if (auto known = m_idByAddress.find(from); known != m_idByAddress.end()) {
        if (m_peers.at(known->second).connNumber == m_lastHeader.connNumber)
            id = known->second;
        else
            m_source.heldBy = known->second;
    }
    // This id is kept for the timed pass after the drain.
    lastId = id;
    return handler.handleDatagram(datagram + kPacketHeaderSize, length - int(kPacketHeaderSize),
                                  id);
}

bool NetServer::loop(NetServerHandler& handler) {
    if (!m_initialized) {
        appendError("Can't loop, not initialized");
        return false;
    }
    std::array<int, kBatch> lengths{};
    std::array<Ipv4Address, kBatch> sources{};
    uint32_t lastId = kNoClientId;
    auto lastWake = std::chrono::steady_clock::now();
    bool busy = false;
    for (;;) {
        // After a wake-up that brought datagrams the next one waits 2 milliseconds: waking is
        // what a flood costs most, and datagrams that arrive meanwhile are read in one batch.
        if (busy) std::this_thread::sleep_until(lastWake + kMinWakeInterval);
        // The handler's wait is capped at one second, and its wake descriptor can end the wait
        // early.
        m_socket.waitReadable(int(std::min<uint32_t>(handler.idleWaitMicros(), 1000000)),
                              handler.wakeDescriptor());
        lastWake = std::chrono::steady_clock::now();
        // What is pending, a batch per call, then one pass for the timed work: a flood costs a
        // system call per batch, not per datagram, and a pass comes at least every kMaxBatches
        // batches however fast datagrams arrive.
        int received;
        size_t batches = 0;
        busy = false;
        // Another batch is read only when the last came back full: at most 8 batches of 32, or 256
        // datagrams, before the timed pass.
        do {
            received = m_socket.receiveBatch(m_receive.data(), kBatchBufferSize, kBatch,
                                             lengths.data(), sources.data());
            // Nothing pending is not a failure: received stays negative, the for loop does nothing
            // and the drain ends.
            if (received < 0 && !wsaMeansNothingPending(m_socket.lastError()))
                return socketFailure("recvfrom");
            for (int i = 0; i < received; ++i) {
                // Each datagram sits in its own 8192-byte slot.
                const uint8_t* datagram = m_receive.data() + size_t(i) * kBatchBufferSize;
                if (!handOver(handler, datagram, lengths[size_t(i)], sources[size_t(i)], lastId))
                    return true;
            }
            busy = busy || received > 0;
        } while (received == int(kBatch) && ++batches < kMaxBatches);
        // The timed pass gets a negative length and the id of the last datagram handed over, kept
        // across wake-ups.
        if (!handler.handleDatagram(m_receive.data() + kPacketHeaderSize, -61, lastId)) return true;
    }
}

bool NetServer::sendDatagram(const Ipv4Address& to, const PacketHeader& header,
                             const uint8_t* payload, size_t length) {
    writePacketHeader(header, m_staging.data());
    std::copy_n(payload, length, m_staging.data() + kPacketHeaderSize);
    return m_socket.send(m_staging.data(), kPacketHeaderSize + length, to) ||
           socketFailure("sendto");
}

// The peer's stored connection number goes in the header, with an empty extension.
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
    // A short payload goes whole, with fragmented left at 0.
    if (length <= kMaxUnsplitPayload) return sendDatagram(to, header, data, length);

    header.fragmented = 1;
    // Every split message takes the next id; the counter is unsigned and wraps.
    header.fragMessageId = m_splitCounter++;
    // This is a ceiling division: with a limit of 1024, a 2500-byte message gives 3 pieces of
    // 1024, 1024 and 452 bytes.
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

// Answers the datagram being handled at its address and connection number, whether or not it has a
// client id.
bool NetServer::reply(const uint8_t* data, size_t length, const HeaderExtension& extension) {
    return sendTo(m_source.address, m_source.connNumber, extension, data, length);
}

// Binds clientId to the current source. The stored connection number is the one every later
// datagram from that address must carry to arrive under this id.
bool NetServer::admit(uint32_t clientId) {
    if (clientId == kNoClientId || m_peers.count(clientId) ||
        m_idByAddress.count(m_source.address)) {
        appendError("admit() called with a client ID or address in use: " +
                    std::to_string(clientId));
        return false;
    }
    m_idByAddress.emplace(m_source.address, clientId);
    m_peers.emplace(clientId, Peer{m_source.address, m_source.connNumber});
    return true;
}

// Erasing both map entries frees the address for a new admit.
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

// A close that fails leaves the transport initialized, so shutdown can be tried again.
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
