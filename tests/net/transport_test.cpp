// The transports over real sockets on 127.0.0.1. A plain UdpSocket stands in for the other
// side where a test needs to see or forge the raw datagrams.
#include "net/net_client.h"
#include "net/net_server.h"
#include "net/packet_header.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace va {
namespace {

using Bytes = std::vector<uint8_t>;

// Every wait in these tests ends after this many milliseconds, so a datagram that never comes
// fails the test instead of hanging it.
constexpr uint32_t kPatienceMillis = 2000;

// Byte i holds (i + 1) modulo 256, so pattern(3) is {1, 2, 3} and byte 255 of a longer one wraps
// to 0; the payload is never all zeros.
Bytes pattern(size_t size) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t(1));
    return bytes;
}

// The header is serialized into its fixed size and the payload follows it. The tests take that
// size as 60 bytes, so a 1024-byte payload makes a 1084-byte datagram.
Bytes datagram(const PacketHeader& header, const Bytes& payload) {
    Bytes bytes(kPacketHeaderSize);
    writePacketHeader(header, bytes.data());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// A header for piece `index` of `count` of message `messageId`; every other field stays zero.
PacketHeader piece(uint32_t connNumber, uint32_t messageId, uint32_t index, uint32_t count) {
    PacketHeader header{};
    header.connNumber = connNumber;
    header.fragmented = 1;
    header.fragMessageId = messageId;
    header.fragIndex = index;
    header.fragCount = count;
    return header;
}

// A socket on an ephemeral loopback port that sends and receives raw datagrams.
class RawPeer {
public:
    // Binding port 0 lets the system pick a free port, and non-blocking mode lets receive() poll
    // instead of blocking.
    RawPeer() { EXPECT_TRUE(m_socket.open() && m_socket.setNonBlocking() && m_socket.bind(0)); }
    uint16_t port() const { return m_socket.localPort(); }
    // ASSERT_TRUE here leaves only sendTo() on failure; the calling test goes on and fails later
    // on what was not received.
    void sendTo(uint16_t port, const Bytes& bytes) {
        ASSERT_TRUE(m_socket.send(bytes.data(), bytes.size(), Ipv4Address::loopback(port)));
    }
    // The next datagram, or an empty one when none came in time.
    Bytes receive() {
        // Polls until the deadline, because the non-blocking receive returns a negative count
        // whenever nothing is waiting.
        const uint32_t deadline = nowMillis() + kPatienceMillis;
        // The buffer starts at the largest datagram size and is shrunk to the received length, so
        // callers can compare whole vectors.
        Bytes buffer(kDatagramBufferSize);
        Ipv4Address from;
        while (nowMillis() < deadline) {
            m_socket.waitReadable(10000);
            const int received = m_socket.receive(buffer.data(), buffer.size(), from);
            if (received >= 0) {
                buffer.resize(size_t(received));
                return buffer;
            }
        }
        return {};
    }

private:
    UdpSocket m_socket;
};

// Collects what a transport hands over until enough messages came or time is up.
struct Received {
    // The message as handed over, without the packet header.
    Bytes bytes;
    // kNoClientId for a stranger or for anything a client transport hands over.
    uint32_t clientId;
};

// A server transport given to admit() makes each stranger the next id from 0, as an application
// does once the stranger has shown that it receives what the server sends.
class Collector : public NetServerHandler, public NetClientHandler {
public:
    // The deadline is fixed at construction, so the time spent in one loop pass counts against it.
    explicit Collector(size_t wanted, ServerTransport* admitting = nullptr)
        : m_wanted(wanted), m_deadline(nowMillis() + kPatienceMillis), m_admitting(admitting) {}

    // A negative length means nothing is pending: it records nothing and keeps the loop going
    // until enough messages came or the deadline passed. A stranger is admitted only when admit()
    // accepts the id, and the id is used up only then.
    bool handleDatagram(const uint8_t* data, int32_t length, uint32_t clientId) override {
        if (length >= 0 && m_admitting && clientId == kNoClientId && m_admitting->admit(m_nextId))
            clientId = m_nextId++;
        if (length >= 0) messages.push_back({Bytes(data, data + length), clientId});
        return messages.size() < m_wanted && nowMillis() < m_deadline;
    }
    // Client transports give no id, so their messages are recorded as a stranger's. Client-side
    // collectors are built without a server, so nothing is admitted.
    bool handleDatagram(const uint8_t* data, int32_t length) override {
        return handleDatagram(data, length, kNoClientId);
    }

    std::vector<Received> messages;

private:
    size_t m_wanted;
    uint32_t m_deadline;
    // Null for collectors that only record; otherwise the server that strangers are admitted to.
    ServerTransport* m_admitting;
    // The next id admit() is tried with; it counts up from 0 in arrival order.
    uint32_t m_nextId = 0;
};

class ServerTransportTest : public ::testing::Test {
protected:
    // Port 0 takes an ephemeral port, which boundPort() reports to the peers.
    void SetUp() override { ASSERT_TRUE(server.init(0)) << server.errorText(); }

    // Each peer says hello with its connection number and is admitted as the next id from 0;
    // returns the ids its datagrams came with.
    std::vector<uint32_t> hello(std::vector<RawPeer*> peers, uint32_t connNumber = 7) {
        PacketHeader header{};
        header.connNumber = connNumber;
        // All peers send before the loop runs, so one pass collects every hello. The ids follow
        // arrival order, not the order of `peers`.
        for (RawPeer* peer : peers) peer->sendTo(server.boundPort(), datagram(header, {1}));
        Collector collector(peers.size(), &server);
        EXPECT_TRUE(server.loop(collector));
        std::vector<uint32_t> ids;
        for (const Received& r : collector.messages) ids.push_back(r.clientId);
        return ids;
    }

    NetServer server;
};

// The payload fits in a single datagram of 60 header bytes plus 1024.
TEST_F(ServerTransportTest, AMessageOf1024BytesGoesWhole) {
    RawPeer peer;
    ASSERT_EQ(hello({&peer}), std::vector<uint32_t>{0});
    ASSERT_TRUE(server.send(0, pattern(1024).data(), 1024));
    const Bytes got = peer.receive();
    // 1084 = 60 header bytes + 1024 payload bytes.
    ASSERT_EQ(got.size(), 1084u);
    PacketHeader header;
    ASSERT_TRUE(readPacketHeader(got.data(), got.size(), header));
    EXPECT_EQ(header.connNumber, 7u);  // echoes the peer's first datagram
    EXPECT_EQ(header.fragmented, 0);
    EXPECT_EQ(Bytes(got.begin() + 60, got.end()), pattern(1024));
}

// Pieces are checked in the order they arrive, which relies on loopback delivering them in send
// order.
TEST_F(ServerTransportTest, LongerMessagesGoAsPiecesOf1024) {
    RawPeer peer;
    hello({&peer});
    for (size_t length : {size_t(1025), size_t(4096)}) {
        const Bytes message = pattern(length);
        ASSERT_TRUE(server.send(0, message.data(), message.size()));
        // Rounds up: 1025 bytes make 2 pieces, the second holding 1 byte; 4096 make exactly 4.
        const uint32_t count = uint32_t((length + 1023) / 1024);
        Bytes joined;
        uint32_t messageId = 0;
        for (uint32_t index = 0; index < count; ++index) {
            const Bytes got = peer.receive();
            PacketHeader header;
            ASSERT_TRUE(readPacketHeader(got.data(), got.size(), header));
            // The first piece fixes the message id; every later piece of the same message must
            // carry it.
            if (index == 0) messageId = header.fragMessageId;
            EXPECT_EQ(header.fragmented, 1);
            EXPECT_EQ(header.fragMessageId, messageId);
            EXPECT_EQ(header.fragIndex, index);
            EXPECT_EQ(header.fragCount, count);
            EXPECT_LE(got.size(), 1084u);
            joined.insert(joined.end(), got.begin() + 60, got.end());
        }
        EXPECT_EQ(joined, message) << length;
    }
}

// Records every hand-over (length, id) and the source the transport names for it, until a number
// of messages arrived; admits nobody.
struct Recorder : NetServerHandler {
    // One hand-over as the transport reported it, including calls with a negative length.
    struct Call {
        int32_t length;
        uint32_t id;
        DatagramSource source;
    };
    explicit Recorder(const ServerTransport& server, size_t wanted)
        : server(server), wanted(wanted) {}
    bool handleDatagram(const uint8_t*, int32_t length, uint32_t id) override {
        // source() is read during the hand-over, while it describes the datagram just delivered.
        calls.push_back({length, id, server.source()});
        // Only real messages count toward `wanted`; calls for "nothing pending" are recorded but
        // do not count.
        messages += length >= 0;
        return messages < wanted && nowMillis() < deadline;
    }
    const ServerTransport& server;
    size_t wanted, messages = 0;
    uint32_t deadline = nowMillis() + kPatienceMillis;
    std::vector<Call> calls;
};

// Only an admitted address with its connection number comes under an id; the same socket with
// another connection number is a stranger again, told apart as holding the id.
TEST_F(ServerTransportTest, StrangersComeWithoutAnIdUntilTheApplicationAdmitsThem) {
    RawPeer a, b;
    PacketHeader header{};
    header.connNumber = 7;
    a.sendTo(server.boundPort(), datagram(header, {1}));
    Recorder first(server, 1);
    ASSERT_TRUE(server.loop(first));
    ASSERT_EQ(first.calls.size(), 1u);
    // The first datagram from an address is always a stranger's, whatever its connection number.
    EXPECT_EQ(first.calls[0].id, kNoClientId);
    EXPECT_EQ(first.calls[0].source.address, Ipv4Address::loopback(a.port()));
    EXPECT_EQ(first.calls[0].source.connNumber, 7u);
    EXPECT_EQ(first.calls[0].source.heldBy, kNoClientId);
    // A reply goes to the stranger with its connection number.
    ASSERT_TRUE(server.reply(pattern(3).data(), 3, {}));
    const Bytes replied = a.receive();
    PacketHeader got;
    ASSERT_TRUE(readPacketHeader(replied.data(), replied.size(), got));
    EXPECT_EQ(got.connNumber, 7u);
    EXPECT_EQ(Bytes(replied.begin() + 60, replied.end()), pattern(3));
    // Admits the source of the last datagram handed over, which is peer a with connection number
    // 7.
    ASSERT_TRUE(server.admit(3));
    EXPECT_FALSE(server.admit(4));  // the address is held
    uint32_t address = 0;
    ASSERT_TRUE(server.getaddr(3, address));
    // loopback(0) carries port 0, so only the IPv4 address part is compared.
    EXPECT_EQ(Ipv4Address::loopback(0).networkAddress(), address);

    a.sendTo(server.boundPort(), datagram(header, {2}));
    header.connNumber = 8;
    a.sendTo(server.boundPort(), datagram(header, {3}));
    b.sendTo(server.boundPort(), datagram(header, {4}));
    Recorder later(server, 3);
    ASSERT_TRUE(server.loop(later));
    std::vector<std::pair<uint32_t, uint32_t>> seen;  // (id, heldBy)
    for (const Recorder::Call& call : later.calls)
        if (call.length >= 0) seen.push_back({call.id, call.source.heldBy});
    // a with number 7 now comes as id 3. a with number 8 is a stranger, but heldBy shows that its
    // address belongs to id 3. b is a stranger with no holder.
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {3, kNoClientId}, {kNoClientId, 3}, {kNoClientId, kNoClientId}}));
    // The last source is b, and id 3 already belongs to a.
    EXPECT_FALSE(server.admit(3));  // b may not take an id in use
    EXPECT_TRUE(server.admit(0));
    // Freeing a's id leaves b alone under id 0, as getaddr() then shows.
    EXPECT_TRUE(server.remove(3));
    EXPECT_TRUE(server.getaddr(0, address));
}

// Runts and datagrams longer than any message never reach the handler; a header alone does,
// as an empty message from a stranger. Everything pending is handed over before the pass.
TEST_F(ServerTransportTest, WhatIsPendingIsHandedOverBeforeThePassAndRuntsNotAtAll) {
    RawPeer peer;
    // Ten bytes are shorter than a header, and 9000 are more than any message. Both are counted as
    // malformed and never handed over.
    peer.sendTo(server.boundPort(), Bytes(10, 1));
    peer.sendTo(server.boundPort(), Bytes(9000, 0));
    PacketHeader header{};
    for (int i = 0; i < 100; ++i) peer.sendTo(server.boundPort(), datagram(header, {}));
    // Lets all 102 datagrams land before the pass, so no "nothing pending" call comes between them
    // and exactly 100 calls are recorded.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Recorder recorder(server, 100);
    ASSERT_TRUE(server.loop(recorder));
    ASSERT_EQ(recorder.calls.size(), 100u);
    for (const Recorder::Call& call : recorder.calls) {
        EXPECT_EQ(call.length, 0);
        EXPECT_EQ(call.id, kNoClientId);
    }
    EXPECT_EQ(server.malformedDatagrams(), 2u);
}

TEST_F(ServerTransportTest, UnknownIdsFailWithTheirMessages) {
    RawPeer peer;
    hello({&peer});
    // After removal, id 0 is unknown for both send() and remove().
    ASSERT_TRUE(server.remove(0));
    uint32_t address;
    EXPECT_FALSE(server.send(0, pattern(10).data(), 10));
    EXPECT_FALSE(server.remove(0));
    EXPECT_FALSE(server.getaddr(4, address));
    // Error texts pile up in call order with no separator between them.
    EXPECT_EQ(server.errorText(), "send() called with unrecognized client ID 0"
                                  "remove() called with unrecognized client ID 0"
                                  "getaddr() called with unrecognized client ID 4");
}

TEST_F(ServerTransportTest, LifecycleErrors) {
    EXPECT_FALSE(server.init(0));
    NetServer second;
    // The port is taken by `server`, so `second` stays uninitialized and its loop() and shutdown()
    // fail as well.
    EXPECT_FALSE(second.init(server.boundPort()));
    Collector collector(1);
    EXPECT_FALSE(second.loop(collector));
    EXPECT_FALSE(second.shutdown());
    EXPECT_EQ(second.errorText(), "Call to bind() returned error WSAEADDRINUSE"
                                  "Can't loop, not initialized"
                                  "Can't shut down, not initialized");
    EXPECT_TRUE(server.shutdown());
    EXPECT_EQ(server.errorText(), "Already initialized");
    // After shutdown() the same object can be initialized again.
    EXPECT_TRUE(server.init(0));  // and again
}

// A NetClient talking to a raw socket that plays the server.
class ClientTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The client sends only to the fake server's port on 127.0.0.1.
        ASSERT_TRUE(client.init("127.0.0.1", fakeServer.port())) << client.errorText();
    }

    void fromServer(const PacketHeader& header, const Bytes& payload) {
        fakeServer.sendTo(client.boundPort(), datagram(header, payload));
    }
    void wholeFromServer(const Bytes& payload) {
        PacketHeader header{};
        // Carrying the client's own connection number is what makes the datagram acceptable to it.
        header.connNumber = client.connNumber();
        fromServer(header, payload);
    }
    // Sends one more whole message and expects it to be all that is handed over.
    void expectOnly(uint8_t last, const std::string& expectedLog) {
        wholeFromServer({last});
        const std::vector<Bytes> got = receive(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], Bytes{last});
        EXPECT_EQ(log.str(), expectedLog);
    }
    std::vector<Bytes> receive(size_t wanted) {
        Collector collector(wanted);
        EXPECT_TRUE(client.loop(collector)) << client.errorText();
        std::vector<Bytes> messages;
        for (const Received& r : collector.messages) messages.push_back(r.bytes);
        return messages;
    }

    // Declared before `client` and `log` so that its port exists before SetUp() runs.
    RawPeer fakeServer;
    std::ostringstream log;
    // Members are built in declaration order, so `log` exists before the client writes to it.
    NetClient client{log};
};

TEST_F(ClientTransportTest, SendsWithItsConnectionNumber) {
    EXPECT_NE(client.connNumber(), 0u);
    ASSERT_TRUE(client.send(pattern(3).data(), 3));
    const Bytes got = fakeServer.receive();
    // 63 = 60 header bytes + 3 payload bytes.
    ASSERT_EQ(got.size(), 63u);
    PacketHeader header;
    ASSERT_TRUE(readPacketHeader(got.data(), got.size(), header));
    EXPECT_EQ(header.connNumber, client.connNumber());
    EXPECT_EQ(header.fragmented, 0);
    EXPECT_EQ(Bytes(got.begin() + 60, got.end()), pattern(3));
}

TEST_F(ClientTransportTest, PiecesInAnyOrderAreJoinedOnce) {
    const Bytes message = pattern(2500);
    // 2500 bytes make 3 pieces of 1024, 1024 and 452 bytes; each round sends them in a different
    // order under a new message id, 40 to 43.
    const std::vector<std::vector<uint32_t>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}};
    uint32_t messageId = 40;
    for (const auto& order : orders) {
        for (uint32_t index : order) {
            const size_t from = index * 1024, to = std::min(message.size(), from + 1024);
            fromServer(piece(client.connNumber(), messageId, index, 3),
                       Bytes(message.begin() + long(from), message.begin() + long(to)));
        }
        // Sent after the pieces, so the round ends with two messages: the joined one first, then
        // {0xff}.
        wholeFromServer({0xff});  // marks the end of this round
        const std::vector<Bytes> got = receive(2);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], message);
        EXPECT_EQ(got[1], Bytes{0xff});
        ++messageId;
    }
    // Each joined message leaves no record behind, after any of the orders.
    EXPECT_EQ(client.reassembly().messageCount(), 0u);
    EXPECT_EQ(log.str(), "");
}

TEST_F(ClientTransportTest, ARepeatedPieceIsReportedAndLeavesTheRecordIntact) {
    const uint32_t conn = client.connNumber();
    fromServer(piece(conn, 9, 1, 2), {2, 2});
    // The second copy of piece 1 is ignored and logged, so the joined message keeps {2, 2}.
    fromServer(piece(conn, 9, 1, 2), {6, 6, 6});
    fromServer(piece(conn, 9, 0, 2), {1});
    const std::vector<Bytes> got = receive(1);
    ASSERT_EQ(got.size(), 1u);
    // Piece 0 followed by the first copy of piece 1: {1} + {2, 2}.
    EXPECT_EQ(got[0], (Bytes{1, 2, 2}));
    EXPECT_EQ(log.str(), "something is wrong: 1\n");
}

TEST_F(ClientTransportTest, DatagramsOfAnEarlierConnectionAreDroppedSilently) {
    const uint32_t earlier = client.connNumber();
    // The restart draws a new connection number, so the old one becomes stale.
    ASSERT_TRUE(client.shutdown());
    ASSERT_TRUE(client.init("127.0.0.1", fakeServer.port()));
    EXPECT_NE(client.connNumber(), earlier);
    PacketHeader stale{};
    stale.connNumber = earlier;
    fromServer(stale, {1});
    fromServer(piece(earlier, 3, 0, 1), {2});
    // 59 bytes fall one short of a header.
    fakeServer.sendTo(client.boundPort(), Bytes(59, 0));  // no header at all
    expectOnly(3, "");
}

TEST_F(ClientTransportTest, DatagramsFromOtherAddressesAreIgnoredWithAWarningASecond) {
    RawPeer stranger;
    PacketHeader header{};
    header.connNumber = client.connNumber();
    // Another port on the same address counts as another source. All 50 datagrams bring a single
    // warning.
    for (int i = 0; i < 50; ++i) stranger.sendTo(client.boundPort(), datagram(header, {1}));
    expectOnly(2, "WARNING: ignoring datagrams from unrecognized source: 127.0.0.1\n");
    // Waits past one second so that the next stranger datagram is warned about again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    stranger.sendTo(client.boundPort(), datagram(header, {1}));
    // The second warning counts the 49 datagrams ignored without a warning after the first one.
    expectOnly(3, "WARNING: ignoring datagrams from unrecognized source: 127.0.0.1\n"
                  "WARNING: ignoring datagrams from unrecognized source: 127.0.0.1"
                  " (and 49 more since the last warning)\n");
}

TEST(ClientConnectionNumbers, EveryInitDrawsAnUnguessableNumber) {
    RawPeer server;
    std::ostringstream log;
    NetClient client{log};
    std::set<uint32_t> seen;
    for (int i = 0; i < 64; ++i) {
        // The results of init() and shutdown() are not checked; only the drawn numbers matter
        // here.
        client.init("127.0.0.1", server.port());
        seen.insert(client.connNumber());
        client.shutdown();
    }
    EXPECT_EQ(seen.size(), 64u);  // no counter: 64 draws from 2^32 practically never repeat
    EXPECT_EQ(seen.count(0u), 0u);
    // Any run of 64 consecutive counter values would span only 63, so a wide spread rules out
    // counting up from any start.
    EXPECT_GT(*seen.rbegin() - *seen.begin(), 1u << 20);
}

// The game stops reading at the first "nothing pending": datagrams that bring no message must
// not look like that, or a flood of them would hold the server's messages back.
TEST_F(ClientTransportTest, DatagramsThatBringNoMessageDoNotEndAPass) {
    PacketHeader other{};
    // Off by one from the client's number, so none of these 200 datagrams brings a message.
    other.connNumber = client.connNumber() + 1;
    for (int i = 0; i < 200; ++i) fromServer(other, {1});
    wholeFromServer({7});
    struct : NetClientHandler {
        std::vector<int32_t> lengths;
        bool handleDatagram(const uint8_t*, int32_t length) override {
            lengths.push_back(length);
            // Stops at the first length that is not positive. If the transport reported a dropped
            // datagram as zero or -1, the pass would end before {7}.
            return length > 0;  // as the game does while connected
        }
    } handler;
    // Lets all 201 datagrams land before the pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(client.loop(handler));
    ASSERT_FALSE(handler.lengths.empty());
    // The first call must already be the 1-byte message {7}.
    EXPECT_EQ(handler.lengths.front(), 1);
}

TEST_F(ClientTransportTest, NothingPendingIsHandedOverAsNullAndMinusOne) {
    struct : NetClientHandler {
        const uint8_t* data = nullptr;
        int32_t length = 0;
        bool handleDatagram(const uint8_t* d, int32_t l) override {
            data = d;
            length = l;
            return false;
        }
    } handler;
    // Nothing was sent, so the first call reports nothing pending.
    ASSERT_TRUE(client.loop(handler));
    EXPECT_EQ(handler.data, nullptr);
    EXPECT_EQ(handler.length, -1);
}

TEST_F(ClientTransportTest, LifecycleErrors) {
    const uint32_t first = client.connNumber();
    EXPECT_FALSE(client.init("127.0.0.1", 1));
    // A refused init() still replaces the connection number.
    EXPECT_NE(client.connNumber(), first);  // drawn anew even when refused
    EXPECT_FALSE(client.send(nullptr, 0));
    EXPECT_FALSE(client.send(pattern(1).data(), kDatagramBufferSize));
    ASSERT_TRUE(client.shutdown());
    // The first shutdown() succeeded, so the second finds the client not initialized.
    EXPECT_FALSE(client.shutdown());
    EXPECT_FALSE(client.send(pattern(1).data(), 1));
    Collector collector(1);
    EXPECT_FALSE(client.loop(collector));
    // Each failure adds its text in call order, with no separator between them.
    EXPECT_EQ(client.errorText(), "Already initialized."
                                  "NetClient::send() called with invalid pointer, ignored"
                                  "Call to sendto() returned error WSAEMSGSIZE"
                                  "Can't shut down, not initialized"
                                  "Can't send, not initialized"
                                  "Can't loop, not initialized");
}

// The whole path over loopback: the client says hello, the server admits it, and the server
// answers with one message of 3000 bytes sent in pieces and one of 5 bytes.
TEST(Transports, ClientAndServerTalk) {
    NetServer server;
    ASSERT_TRUE(server.init(0));
    std::ostringstream log;
    NetClient client(log);
    // The name "localhost" is resolved by init(), whereas the other tests give a numeric address.
    ASSERT_TRUE(client.init("localhost", server.boundPort()));
    ASSERT_TRUE(client.send(pattern(25).data(), 25));
    Collector atServer(1, &server);
    ASSERT_TRUE(server.loop(atServer));
    ASSERT_EQ(atServer.messages.size(), 1u);
    EXPECT_EQ(atServer.messages[0].bytes, pattern(25));
    // The Collector admitted the stranger as id 0, and that id is used for the replies.
    const uint32_t id = atServer.messages[0].clientId;

    const Bytes snapshot = pattern(3000);
    ASSERT_TRUE(server.send(id, snapshot.data(), snapshot.size()));
    ASSERT_TRUE(server.send(id, pattern(5).data(), 5));
    Collector atClient(2);
    ASSERT_TRUE(client.loop(atClient));
    ASSERT_EQ(atClient.messages.size(), 2u);
    // The pieces are joined before anything else is handed over, so the 3000-byte message comes
    // first.
    EXPECT_EQ(atClient.messages[0].bytes, snapshot);
    EXPECT_EQ(atClient.messages[1].bytes, pattern(5));
    // An empty log shows the client warned about nothing along the way.
    EXPECT_EQ(log.str(), "");
}

}  // namespace
}  // namespace va
