// A hostile master against the client's browser: a scripted master on another host than the
// client answers the list query with a crafted list, and real game servers answer the queries.
// The test runs in a network namespace of its own, with only loopback up and the test's
// addresses on it, so whatever the browser would send to a crafted address cannot leave the
// machine; a trap socket on every local address shows what it did send.
#include "master/browsing_fixture.h"
#include "master/master_traffic.h"
#include "support/forged_source.h"

#include <thread>

namespace va::test {
namespace {

// The master's host, which is not this one as far as the browser can tell.
constexpr uint8_t kMasterHost[4] = {10, 99, 0, 1};

sockaddr_in socketAddress(const uint8_t (&host)[4], uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    std::memcpy(&address.sin_addr, host, 4);
    address.sin_port = htons(port);
    return address;
}

// A non-blocking UDP socket bound to host (all zeros: every local address) on a port of the
// system's choosing, which goes to port.
int boundSocket(const uint8_t (&host)[4], uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in address = socketAddress(host, 0);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

void addEntry(std::vector<uint8_t>& list, std::array<uint8_t, 4> host, uint16_t port) {
    list.insert(list.end(), host.begin(), host.end());
    list.push_back(uint8_t(port & 0xff));
    list.push_back(uint8_t(port >> 8));
}

// A socket on the master's host served by a thread of its own until it goes.
class ScriptedPeer {
public:
    ScriptedPeer() : m_fd(boundSocket(kMasterHost, m_port)) {}
    virtual ~ScriptedPeer() { ::close(m_fd); }
    uint16_t port() const { return m_port; }

protected:
    // Calls answer for every datagram that carries a header.
    void start() {
        m_thread = std::thread([this] { serve(); });
    }
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    virtual void answer(const PacketHeader& header, const uint8_t* payload, size_t length,
                        const sockaddr_in& from) = 0;
    void sendTo(const std::vector<uint8_t>& bytes, const sockaddr_in& to) const {
        ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to);
    }

private:
    void serve() {
        std::vector<uint8_t> bytes(2048);
        while (!m_stop) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, 10) <= 0) continue;
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t n = ::recvfrom(m_fd, bytes.data(), bytes.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &size);
            PacketHeader header;
            if (n > 0 && readPacketHeader(bytes.data(), size_t(n), header))
                answer(header, bytes.data() + kPacketHeaderSize, size_t(n) - kPacketHeaderSize,
                       from);
        }
    }

    uint16_t m_port = 0;
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Answers each list query with the list, split into pieces as a master does.
class HostileMaster : public ScriptedPeer {
public:
    explicit HostileMaster(std::vector<uint8_t> list) : m_list(std::move(list)) { start(); }
    ~HostileMaster() override { stop(); }
    std::string address() const { return "10.99.0.1:" + std::to_string(port()); }

private:
    void answer(const PacketHeader& query, const uint8_t*, size_t,
                const sockaddr_in& from) override {
        PacketHeader header{};
        header.connNumber = query.connNumber;
        header.fragmented = 1;
        header.fragCount = uint32_t((m_list.size() + kMaxUnsplitPayload - 1) / kMaxUnsplitPayload);
        for (header.fragIndex = 0; header.fragIndex < header.fragCount; ++header.fragIndex) {
            const size_t at = header.fragIndex * kMaxUnsplitPayload;
            std::vector<uint8_t> piece(kPacketHeaderSize);
            writePacketHeader(header, piece.data());
            piece.insert(piece.end(), m_list.begin() + long(at),
                         m_list.begin() + long(std::min(m_list.size(), at + kMaxUnsplitPayload)));
            sendTo(piece, from);
        }
    }

    std::vector<uint8_t> m_list;
};

// A game server that counts the queries it answers.
class CountingServer : public ScriptedPeer {
public:
    CountingServer() {
        uint8_t reply[512];
        const size_t length = writeParamsMessage(
            S2C_QUERYREPLY, queryReplyParams("arena", 0, 6, "counted"), reply, sizeof reply);
        m_reply.assign(reply, reply + length);
        start();
    }
    ~CountingServer() override { stop(); }
    int queries() const { return m_queries; }

private:
    void answer(const PacketHeader& header, const uint8_t* payload, size_t length,
                const sockaddr_in& from) override {
        if (length != 1 || payload[0] != C2S_QUERY) return;
        ++m_queries;
        sendTo(datagram(m_reply, header.connNumber), from);
    }

    std::vector<uint8_t> m_reply;
    std::atomic<int> m_queries{0};
};

class HostileMasterTest : public BrowsingFixture {
protected:
    void SetUp() override {
        // Loopback up, with the master's host and the cloud-metadata address on it.
        if (!enterPrivateNetwork({"10.99.0.1/32", "169.254.169.254/32"}))
            GTEST_SKIP() << "no network namespace of our own here";
        BrowsingFixture::SetUp();
    }
};

TEST_F(HostileMasterTest, TheBrowserQueriesOnlyServersItCanReachAndEachOnce) {
    ServerProcess& alpha = startServer("alpha");
    ASSERT_TRUE(alpha.waitForLog("Serving '")) << alpha.log();
    CountingServer repeated;
    // Whatever is sent to any address here at the trap's port arrives at the trap.
    uint16_t trapPort = 0;
    const uint8_t everywhere[4] = {0, 0, 0, 0};
    const int trap = boundSocket(everywhere, trapPort);

    std::vector<uint8_t> list;
    addEntry(list, {10, 99, 0, 1}, alpha.port());
    for (int i = 0; i < 200; ++i) addEntry(list, {10, 99, 0, 1}, repeated.port());
    const std::array<uint8_t, 4> crafted[] = {
        {0, 0, 0, 0},     {127, 0, 0, 53},      {127, 0, 0, 1}, {169, 254, 169, 254},
        {224, 0, 0, 251}, {255, 255, 255, 255}, {240, 0, 0, 1}, {192, 0, 2, 1}};
    for (const auto& host : crafted) addEntry(list, host, trapPort);
    addEntry(list, {10, 99, 0, 1}, 0);
    for (uint16_t i = 0; list.size() < 2700 * 6; ++i)
        addEntry(list, {224, 0, uint8_t(i >> 8), uint8_t(i)}, 5353);
    HostileMaster master(list);

    client.vars().set("net_master", master.address());
    client.vars().set("net_timeout", "1000");
    const Strings lines = refresh();

    EXPECT_TRUE(has(lines, "2 servers found."));
    EXPECT_TRUE(has(lines, "  10.99.0.1:" + std::to_string(alpha.port())));
    EXPECT_TRUE(has(lines, "  10.99.0.1:" + std::to_string(repeated.port())));
    EXPECT_TRUE(has(
        lines, "Left out 2698 entries that cannot be game servers, came again or went past 1024."));
    ASSERT_EQ(client.parts().browser.serverCount(), 2u);
    EXPECT_EQ(repeated.queries(), 1);
    std::vector<uint8_t> caught(2048);
    EXPECT_LT(::recv(trap, caught.data(), caught.size(), 0), 0) << "a crafted address was queried";
    ::close(trap);
}

}  // namespace
}  // namespace va::test
