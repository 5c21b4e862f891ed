// The server browser's search of the local networks, in a network namespace of the test's own
// holding a LAN of two veth ends (10.77.0.1/24 and 10.77.0.2/24): a real server found by the
// broadcast, and answers forged from inside and outside that network by a raw socket.
#include "server_fixture.h"

#include "support/datagram.h"
#include "support/forged_source.h"

#include "client/server_browser.h"
#include "net/messages.h"
#include "platform/clock.h"

#include <chrono>
#include <sstream>
#include <thread>

namespace va::test {
namespace {

using Strings = std::vector<std::string>;
constexpr uint16_t kListenPort = 15051;  // where a stand-in LAN host hears the search

// A host on the LAN: a socket on the namespace's addresses (any, or one of them) and a port.
class LanHost {
public:
    LanHost(std::array<uint8_t, 4> address, uint16_t port) {
        m_ok = m_socket.open() && m_socket.setNonBlocking() && m_socket.bind(port, address);
    }
    bool ok() const { return m_ok; }
    // The next datagram within ms: false when none came.
    bool receive(PacketHeader& header, std::vector<uint8_t>& payload, int ms = 2000) {
        std::vector<uint8_t> buffer(65536);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            const int length = m_socket.receive(buffer.data(), buffer.size(), m_from);
            if (length >= 0 && readPacketHeader(buffer.data(), size_t(length), header)) {
                payload.assign(buffer.begin() + kPacketHeaderSize, buffer.begin() + length);
                return true;
            }
            m_socket.waitReadable(10000);
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    const Ipv4Address& lastSender() const { return m_from; }
    void send(const std::vector<uint8_t>& bytes, const Ipv4Address& to) {
        EXPECT_TRUE(m_socket.send(bytes.data(), bytes.size(), to));
    }

private:
    UdpSocket m_socket;
    Ipv4Address m_from;
    bool m_ok = false;
};

std::vector<uint8_t> queryReply(const std::string& name, int players = 1) {
    std::vector<uint8_t> bytes(4096);
    bytes.resize(writeParamsMessage(S2C_QUERYREPLY, queryReplyParams("arena", players, 8, name),
                                    bytes.data(), bytes.size()));
    return bytes;
}

class LanSearch : public ::testing::Test {
protected:
    void SetUp() override {
        if (!enterPrivateNetwork()) GTEST_SKIP() << "no network namespace here";
        ASSERT_TRUE(makeLan("10.77.0.1/24", "10.77.0.2/24"));
        ASSERT_FALSE(broadcastNetworks(LanDiscovery::kMaxNetworks).empty());
    }

    void search() { browser.searchLan(broadcastNetworks(LanDiscovery::kMaxNetworks), now, out); }
    // A frame of the browser, after a moment for what is on its way.
    void step() {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        browser.step(now, 3000, 1, out);
    }
    // Steps until the refresh is over, the search's time run out.
    void finish() {
        for (int i = 0; i < 20; ++i) step();
        now += LanDiscovery::kListenMillis;
        for (int i = 0; i < 1000 && browser.refreshing(); ++i) step();
        ASSERT_FALSE(browser.refreshing());
    }
    // A search that a stand-in LAN host on kListenPort hears: it learns the browser's address
    // and the search's connection number, as anyone on the LAN can.
    void searchHeard() {
        listener = std::make_unique<LanHost>(std::array<uint8_t, 4>{}, kListenPort);
        ASSERT_TRUE(listener->ok());
        search();
        PacketHeader header;
        std::vector<uint8_t> payload;
        ASSERT_TRUE(listener->receive(header, payload));
        ASSERT_EQ(payload, std::vector<uint8_t>{C2S_QUERY});
        browserAddress = listener->lastSender();
        conn = header.connNumber;
    }
    // Whether the stand-in heard anything more within ms.
    bool heardMore(int ms) {
        PacketHeader header;
        std::vector<uint8_t> payload;
        return listener->receive(header, payload, ms);
    }
    Strings hostnames() const {
        Strings names;
        for (size_t i = 0; i < browser.serverCount(); ++i)
            names.push_back(browser.server(i).get("hostname"));
        return names;
    }

    ServerBrowser browser;
    std::ostringstream out;
    uint32_t now = 1000;
    std::unique_ptr<LanHost> listener;
    Ipv4Address browserAddress;
    uint32_t conn = 0;
};

// Answers forged by a raw socket, from any address; the socket is made inside the namespace, so
// what it forges stays there.
class ForgedLanAnswers : public LanSearch {
protected:
    void SetUp() override {
        LanSearch::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        forger = std::make_unique<ForgedSender>();
        if (!forger->ok()) GTEST_SKIP() << "no raw socket here";
        searchHeard();
    }
    std::unique_ptr<ForgedSender> forger;
};

// A server on this machine bound to every address answers the broadcast: it is listed once, at
// its LAN address and marked LAN, though the probe of 127.0.0.1 found it too.
TEST_F(LanSearch, ARealServerOnTheLanIsListedOnceWithTheLanMark) {
    TempDir dir;
    dir.write("arena", arena().text());
    ServerProcess server(dir, "set g_map arena\nset sv_name on the lan\n", {"net_port", "15052"});
    for (int attempt = 0; attempt < 50 && browser.serverCount() == 0; ++attempt) {
        now = nowMillis();
        search();
        browser.probeServer("127.0.0.1:15052");
        finish();
    }
    ASSERT_EQ(hostnames().size(), 1u) << ::testing::PrintToString(hostnames());
    const std::string address = browser.server(0).get("hostname");
    EXPECT_TRUE(address == "10.77.0.1:15052" || address == "10.77.0.2:15052") << address;
    EXPECT_TRUE(browser.onLan(0));
    EXPECT_EQ(browser.server(0).get("name"), "on the lan");
    EXPECT_EQ(browser.menuLabel(0).substr(browser.menuLabel(0).rfind('\t')), "\tLAN");
}

// Only an answer from a host address of the searched network, from a server's port, with the
// search's connection number and a query reply in it counts, and each server once. The search
// sends the broadcast address nothing but its one query.
TEST_F(ForgedLanAnswers, OnlyAnswersFromTheNetworkWithTheSearchsNumberCount) {
    const struct {
        const char* what;
        std::array<uint8_t, 4> from;
        uint16_t port;
        uint32_t connNumber;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"a LAN host", {10, 77, 0, 50}, 15055, conn, queryReply("lan host")},
        {"the same host again", {10, 77, 0, 50}, 15055, conn, queryReply("again")},
        {"outside the network", {10, 78, 0, 50}, 15055, conn, queryReply("outsider")},
        {"another connection number", {10, 77, 0, 51}, 15055, conn + 1, queryReply("stale")},
        {"another port", {10, 77, 0, 52}, 4000, conn, queryReply("odd port")},
        {"the broadcast address", {10, 77, 0, 255}, 15055, conn, queryReply("broadcast")},
        {"the network's address", {10, 77, 0, 0}, 15055, conn, queryReply("network")},
        {"not a query reply", {10, 77, 0, 53}, 15055, conn, {7, 1, 2, 3}},
        {"an empty message", {10, 77, 0, 54}, 15055, conn, {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(forger->send(Ipv4Address(c.from, c.port), browserAddress,
                                 datagram(c.payload, c.connNumber)))
            << c.what;
        step();
    }
    finish();
    EXPECT_EQ(hostnames(), Strings{"10.77.0.50:15055"});
    ASSERT_EQ(browser.serverCount(), 1u);
    EXPECT_EQ(browser.server(0).get("name"), "lan host");
    EXPECT_TRUE(browser.onLan(0));
    EXPECT_FALSE(heardMore(200));  // one query per refresh, no more
}

// A LAN full of forged servers costs a refresh no more than a master's list may.
TEST_F(ForgedLanAnswers, AFloodOfAnswersIsCappedAsAMastersListIs) {
    const std::vector<uint8_t> reply = datagram(queryReply("forged"), conn);
    int sent = 0;
    for (uint8_t host = 3; host < 254 && sent < 1300; ++host) {
        for (uint16_t port = 15050; port < 15060; ++port, ++sent)
            ASSERT_TRUE(forger->send(Ipv4Address({10, 77, 0, host}, port), browserAddress, reply));
        step();
    }
    finish();
    EXPECT_EQ(browser.serverCount(), LanDiscovery::kMaxServers);
}

// A server that answers the broadcast with its cookie alone is asked again at its own address,
// once however often it says so, and its whole answer listed.
TEST_F(LanSearch, ACookieIsTakenBackOnceToTheServersOwnAddress) {
    ASSERT_EQ(std::system("ip addr add 10.77.0.60/24 dev va-lan1"), 0);
    LanHost server({10, 77, 0, 60}, 15053);
    ASSERT_TRUE(server.ok());
    searchHeard();
    const HeaderExtension cookie{kExtensionQueryCookie, {9, 8, 7, 6, 5, 4, 3, 2}};
    for (int i = 0; i < 3; ++i) {
        server.send(datagram({S2C_QUERYREPLY, 0, 0, 0, 0}, conn, cookie), browserAddress);
        step();
    }
    PacketHeader header;
    std::vector<uint8_t> payload;
    ASSERT_TRUE(server.receive(header, payload));
    EXPECT_EQ(payload, std::vector<uint8_t>{C2S_QUERY});
    EXPECT_EQ(header.extension, cookie);
    EXPECT_EQ(header.connNumber, conn);
    EXPECT_FALSE(server.receive(header, payload, 200));
    server.send(datagram(queryReply("with cookie"), conn), browserAddress);
    finish();
    EXPECT_EQ(hostnames(), Strings{"10.77.0.60:15053"});
    EXPECT_FALSE(heardMore(100));
}

}  // namespace
}  // namespace va::test
