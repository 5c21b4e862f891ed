/*
 * Runs a rule-breaking game server on a non-blocking UDP socket bound to a free port. drain reads
 * every pending datagram, and take counts each one by its first payload byte. take also remembers
 * the sender and connection number of the first C2S_CONNECT. acceptClient drains until that client
 * exists and then sends S2C_INIT. Every outgoing message passes through sendDatagram, which cuts
 * it into kMaxUnsplitPayload-sized fragments under one message id. Snapshots are run-length coded;
 * deltas are the state XOR its base. acceptInBackground runs the accept on its own thread, and
 * finishAccepting, also called by the destructor, joins it.
 */
#include "support/hostile_server.h"

#include "net/messages.h"
#include "net/packet_header.h"
#include "net/run_length.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstring>

namespace va::test {

StateBytes hostileState(uint32_t gameTime, uint32_t gameseq, uint32_t matchStart) {
    StateBytes state{};
    std::memcpy(state.data() + state_layout::kGameTime, &gameTime, 4);
    std::memcpy(state.data() + state_layout::kGameseq, &gameseq, 4);
    std::memcpy(state.data() + state_layout::kMatchStart, &matchStart, 4);
    return state;
}

HostileServer::HostileServer() {
    m_socket.open();
    m_socket.setNonBlocking();
    m_socket.bind(0);
}

HostileServer::~HostileServer() { finishAccepting(); }

bool HostileServer::acceptClient(const std::string& map, int localId, int timeoutMs) {
    return acceptClient(initParams(map, uint32_t(localId)), timeoutMs);
}

bool HostileServer::acceptClient(const VarStore& init, int timeoutMs) {
    // The deadline test subtracts and casts to signed, so it stays right when the millisecond
    // counter wraps around.
    const uint32_t until = nowMillis() + uint32_t(timeoutMs);
    while (!m_haveClient && int32_t(nowMillis() - until) < 0) drain(10);
    // Without a client no S2C_INIT is sent and the result is false.
    return m_haveClient && sendParams(S2C_INIT, init);
}

void HostileServer::acceptInBackground(const VarStore& init, int timeoutMs) {
    // Any earlier acceptor is joined first, since assigning to a joinable std::thread would
    // terminate the program.
    finishAccepting();
    m_acceptor =
        std::thread([this, init, timeoutMs] { m_accepted = acceptClient(init, timeoutMs); });
}

bool HostileServer::finishAccepting() {
    if (m_acceptor.joinable()) m_acceptor.join();
    return m_accepted;
}

bool HostileServer::send(const std::vector<uint8_t>& message) {
    return sendWithConnNumber(m_clientConn, message);
}

bool HostileServer::sendWithConnNumber(uint32_t connNumber, const std::vector<uint8_t>& message) {
    // Before a client connected there is no address to send to, so nothing is sent.
    return m_haveClient && sendDatagram(connNumber, message);
}

bool HostileServer::sendParams(int type, const VarStore& params) {
    std::vector<uint8_t> message(kMessageBufferSize);
    // Shrinks to the bytes written; zero (the parameters didn't fit) gives an empty message and
    // false.
    message.resize(writeParamsMessage(uint8_t(type), params, message.data(), message.size()));
    return !message.empty() && send(message);
}

bool HostileServer::sendState(const StateBytes& state) {
    SnapshotHeader header{};
    header.gameseq = stateGameseq(state.data());
    return sendSnapshot(state, header);
}

bool HostileServer::sendDelta(const StateBytes& state, const StateBytes& base, uint32_t headerSeq) {
    StateBytes difference;
    // The payload is state XOR base; XOR with the same base restores the state.
    xorStates(state.data(), base.data(), difference.data());
    SnapshotHeader header{};
    header.gameseq = headerSeq;
    header.delta = 1;
    header.delta_gameseq = stateGameseq(base.data());
    return sendSnapshot(difference, header);
}

bool HostileServer::sendSnapshot(const StateBytes& payload, SnapshotHeader header) {
    // Sized for the encoder's worst case, then cut down to the coded length.
    std::vector<uint8_t> message(kSnapshotHeaderSize + runLengthMaxEncodedSize(kGameStateSize));
    const size_t coded =
        runLengthEncode(payload.data(), payload.size(), message.data() + kSnapshotHeaderSize);
    header.type = S2C_GAMESTATE;
    header.length = uint32_t(coded);
    writeSnapshotHeader(header, message.data());
    message.resize(kSnapshotHeaderSize + coded);
    return send(message);
}

bool HostileServer::sendDatagram(uint32_t connNumber, const std::vector<uint8_t>& message) {
    std::vector<uint8_t> datagram(kPacketHeaderSize + kMaxUnsplitPayload);
    PacketHeader header{};
    header.connNumber = connNumber;
    // Rounded-up division, never below one: an empty message still goes as one header-only
    // datagram, and 2 * kMaxUnsplitPayload + 1 bytes go as 3 pieces.
    const size_t pieces =
        std::max<size_t>(1, (message.size() + kMaxUnsplitPayload - 1) / kMaxUnsplitPayload);
    header.fragmented = pieces > 1;
    // Every message takes a fresh id, fragmented or not.
    header.fragMessageId = m_splitCounter++;
    header.fragCount = uint32_t(pieces);
    bool sent = true;
    for (size_t i = 0; i < pieces; ++i) {
        const size_t from = i * kMaxUnsplitPayload;
        const size_t size = std::min(kMaxUnsplitPayload, message.size() - from);
        header.fragIndex = uint32_t(i);
        writePacketHeader(header, datagram.data());
        std::memcpy(datagram.data() + kPacketHeaderSize, message.data() + from, size);
        // The send comes before "&& sent" so later pieces are still tried after one fails.
        sent = m_socket.send(datagram.data(), kPacketHeaderSize + size, m_client) && sent;
    }
    return sent;
}

void HostileServer::drain(int ms) {
    const uint32_t until = nowMillis() + uint32_t(ms);
    std::vector<uint8_t> buffer(kDatagramBufferSize);
    do {
        m_socket.waitReadable(1000);
        Ipv4Address from;
        int length;
        // Reads until the non-blocking receive reports nothing more, so one pass empties the
        // queue.
        while ((length = m_socket.receive(buffer.data(), buffer.size(), from)) >= 0)
            take(buffer.data(), length, from);
    } while (int32_t(nowMillis() - until) < 0);
}

void HostileServer::take(const uint8_t* datagram, int length, const Ipv4Address& from) {
    PacketHeader header;
    // Datagrams with no valid header, or nothing behind it, carry no message type and are ignored.
    if (!readPacketHeader(datagram, size_t(length), header) || length == int(kPacketHeaderSize))
        return;
    const int type = datagram[kPacketHeaderSize];
    ++m_received[type];
    // Only the first connect picks the client; later connects from anyone are only counted.
    if (type == C2S_CONNECT && !m_haveClient) {
        m_haveClient = true;
        m_client = from;
        m_clientConn = header.connNumber;
    }
}

// find rather than operator[], so asking about an unseen type gives 0 without adding it.
int HostileServer::received(int type) const {
    const auto it = m_received.find(type);
    return it == m_received.end() ? 0 : it->second;
}

}  // namespace va::test
