// What a forger can do to the real server: datagrams with any source address and port, sent by
// a raw socket in a network namespace of the test's own, where 10.0.0.0/8 is on loopback so that
// third parties can be forged and what the server sends them counted. Real players are scripted
// clients on 127.0.0.x.
#include "server_fixture.h"

#include "support/datagram.h"
#include "support/forged_source.h"

#include "client/server_browser.h"
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

namespace va::test {
namespace {

// Ours and the forger's: a third party on the forged network, and the master's host.
const Ipv4Address kThirdParty({10, 1, 2, 3}, 4000);
constexpr std::array<uint8_t, 4> kMasterHost{10, 99, 0, 1};

std::vector<uint8_t> message(int type, const VarStore& params) {
    std::vector<uint8_t> bytes(kMessageBufferSize);
    bytes.resize(writeParamsMessage(uint8_t(type), params, bytes.data(), bytes.size()));
    return bytes;
}

std::vector<uint8_t> inputMessage(uint32_t cmdseq, uint32_t ack, uint32_t flags = 0) {
    InputCmd cmd{};
    cmd.type = C2S_INPUT;
    cmd.cmdseq = cmdseq;
    cmd.gameseq = ack;
    cmd.flags = flags;
    std::vector<uint8_t> bytes(kInputMessageSize);
    writeInputMessage(cmd, bytes.data(), bytes.size());
    return bytes;
}

// A socket at an address of the forged network: what the server sends a forged source arrives
// here.
class Trap {
public:
    explicit Trap(const Ipv4Address& at) {
        m_socket.open();
        m_socket.setNonBlocking();
        const uint32_t address = at.networkAddress();
        std::array<uint8_t, 4> bytes;
        std::memcpy(bytes.data(), &address, 4);
        m_bound = m_socket.bind(at.port(), bytes);
    }
    bool bound() const { return m_bound; }
    // Every datagram that arrives within ms.
    std::vector<std::vector<uint8_t>> receive(int ms) {
        std::vector<std::vector<uint8_t>> got;
        std::vector<uint8_t> buffer(65536);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            m_socket.waitReadable(5000);
            Ipv4Address from;
            int n;
            while ((n = m_socket.receive(buffer.data(), buffer.size(), from)) >= 0)
                got.emplace_back(buffer.begin(), buffer.begin() + n);
        }
        return got;
    }
    void send(const std::vector<uint8_t>& bytes, const Ipv4Address& to) {
        m_socket.send(bytes.data(), bytes.size(), to);
    }

private:
    UdpSocket m_socket;
    bool m_bound = false;
};

size_t totalBytes(const std::vector<std::vector<uint8_t>>& datagrams) {
    size_t total = 0;
    for (const auto& d : datagrams) total += d.size();
    return total;
}

int countType(const std::vector<std::vector<uint8_t>>& datagrams, int type) {
    int n = 0;
    for (const auto& d : datagrams)
        n += d.size() > kPacketHeaderSize && d[kPacketHeaderSize] == type;
    return n;
}

class ForgedSources : public ServerFixture {
protected:
    // The raw socket is made inside the namespace: whatever it forges stays there.
    void SetUp() override {
        if (!enterPrivateNetwork({"10.0.0.0/8"})) GTEST_SKIP() << "no network namespace here";
        forger = std::make_unique<ForgedSender>();
        if (!forger->ok()) GTEST_SKIP() << "no raw socket here";
    }

    Ipv4Address serverAddress() const { return Ipv4Address::loopback(server->port()); }
    // The address and port the server knows a player on 127.0.0.host by.
    static Ipv4Address addressOf(const ScriptedClient& client, uint8_t host) {
        return Ipv4Address({127, 0, 0, host}, client.localPort());
    }
    void forge(const Ipv4Address& from, const std::vector<uint8_t>& bytes, int times = 1) {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(forger->send(from, serverAddress(), bytes));
    }
    static int count(const ScriptedClient& client, const std::string& part) {
        int n = 0;
        for (const ReceivedText& text : client.texts())
            n += text.msg.find(part) != std::string::npos;
        return n;
    }

    std::unique_ptr<ForgedSender> forger;
};

// From a player's own address and port, but without its connection number: nothing a forger
// sends reaches the player's slot.
TEST_F(ForgedSources, AWrongConnectionNumberHasNoEffect) {
    start();
    auto victim = joinFrom(2, "victim");
    auto other = joinFrom(3, "other");
    const int victimSlot = victim->localId();
    const struct {
        const char* name;
        std::vector<uint8_t> payload;
        std::function<bool()> effect;  // true when the forged message did something
    } cases[] = {
        {"chat", message(C2S_SAY, params({{"msg", "forged"}})),
         [&] { return other->hasText("victim: forged"); }},
        {"vote", message(C2S_VOTE, params({{"key", "kick"}, {"value", "1"}})),
         [&] { return other->hasText("voted"); }},
        {"rename", message(C2S_USERINFO, params({{"name", "renamed"}})),
         [&] { return other->hasText("is now known as"); }},
        {"disconnect", message(C2S_DISCONNECT, params({{"msg", "bye"}})),
         [&] { return other->hasText("'victim' left") || !victim->drops().empty(); }},
        {"an input far ahead", inputMessage(0xffffff00u, 0, input::kForward),
         [&] {
             // The victim's own commands must still be taken.
             return !victim->playUntil([&] {
                 return victim->state().input[victimSlot].cmdseq == victim->outgoing().cmdseq;
             });
         }},
    };
    for (const auto& c : cases) {
        for (const uint32_t wrong : {victim->connNumber() + 1, 1u, 0u})
            forge(addressOf(*victim, 2), datagram(c.payload, wrong), 20);
        victim->pump(300);
        other->pump(300);
        EXPECT_FALSE(c.effect()) << c.name;
    }
    EXPECT_TRUE(
        server->waitForLog("datagrams from players' addresses with another connection", 12000));
}

// Even with the right connection number (a forger on the path sees it), one command cannot jump
// so far ahead that the player's own are refused from then on.
TEST_F(ForgedSources, ACommandFarAheadIsRefusedEvenWithTheRightConnectionNumber) {
    start();
    auto victim = joinFrom(2, "victim");
    const int slot = victim->localId();
    forge(addressOf(*victim, 2), datagram(inputMessage(0xffffff00u, 0), victim->connNumber()));
    victim->pump(200);
    EXPECT_TRUE(victim->playUntil(
        [&] { return victim->state().input[slot].cmdseq == victim->outgoing().cmdseq; }));
    EXPECT_LT(victim->state().input[slot].cmdseq, 0xffffff00u);
}

// Datagrams from a player's address keep its slot alive only with its connection number.
TEST_F(ForgedSources, ForgedKeepAlivesDoNotHoldASilentPlayersSlot) {
    start("set sv_timeout 1500\n");
    auto victim = joinFrom(2, "victim");
    auto other = joinFrom(3, "other");
    const Ipv4Address address = addressOf(*victim, 2);
    for (int i = 0; i < 30; ++i) {  // three seconds of forged input; the victim is silent
        forge(address, datagram(inputMessage(100 + i, 0), victim->connNumber() ^ 0x5a5a));
        other->sendInput(0);
        other->pump(100);
    }
    // While the forger was still at it.
    EXPECT_TRUE(other->hasText("'victim' timed out."));
}

// A connect from a forged third party earns no slot, no state, no line, and sends that party at
// most three times what was sent in its name.
TEST_F(ForgedSources, AForgedConnectEarnsNoSlotNoStateAndLittleTraffic) {
    start("set sv_maxclients 3\n");
    auto player = joinFrom(2, "player");
    Trap third(kThirdParty);
    ASSERT_TRUE(third.bound());
    const auto connect = message(C2S_CONNECT, params({{"name", "ghost"}, {"version", "2"}}));
    size_t forgedBytes = 0;
    for (int i = 0; i < 10; ++i) {
        const auto bytes = datagram(i == 0 ? connect : inputMessage(uint32_t(i), 0), 77);
        forge(kThirdParty, bytes);
        forgedBytes += bytes.size();
    }
    const auto got = third.receive(1500);
    EXPECT_LE(totalBytes(got), 3 * forgedBytes);
    EXPECT_EQ(countType(got, S2C_INIT), 1);
    EXPECT_LE(countType(got, S2C_GAMESTATE), 9);  // blank states only: a few dozen bytes each
    for (const auto& datagram : got) EXPECT_LE(datagram.size(), 160u);
    player->pump(300);
    EXPECT_EQ(player->playerSlot("ghost"), -1);
    EXPECT_EQ(count(*player, "ghost"), 0);

    // Many forged connects neither fill the server nor reach the players.
    for (uint8_t host = 1; host <= 20; ++host)
        forge(Ipv4Address({10, 2, 0, host}, 5000), datagram(connect, 1));
    auto late = joinFrom(3, "late");
    EXPECT_EQ(late->localId(), 1);
    auto third2 = joinFrom(4, "third");  // the server is full now (sv_maxclients 3)
    for (uint8_t host = 1; host <= 20; ++host)
        forge(Ipv4Address({10, 3, 0, host}, 5000), datagram(connect, 1));
    player->pump(500);
    EXPECT_EQ(count(*player, "tried to join"), 0);
    EXPECT_EQ(count(*player, "ghost"), 0);
    EXPECT_TRUE(server->running());
}

// A connect forged from the master's own address does not make the master a player: its
// challenges are still answered, so the server stays listed; nor do queries forged from the
// master's host, or from anywhere, use up what the master may ask.
TEST_F(ForgedSources, TheMastersChallengesAreAnsweredWhateverIsForgedInItsName) {
    const Ipv4Address master(kMasterHost, kMasterPort);
    Trap masterSocket(master);
    ASSERT_TRUE(masterSocket.bound());
    start("", {"net_master", "10.99.0.1"});
    auto player = joinFrom(2, "player");
    forge(master,
          datagram(message(C2S_CONNECT, params({{"name", "master"}, {"version", "2"}})), 5));
    for (int i = 0; i < 200; ++i) {
        forge(Ipv4Address(kMasterHost, uint16_t(20000 + i % 7)), datagram({C2S_QUERY}, 1));
        forge(Ipv4Address({10, 4, uint8_t(i >> 8), uint8_t(i)}, 6000), datagram({C2S_QUERY}, 1));
    }
    masterSocket.receive(200);  // what the forged connect brought (its S2C_INIT) and heartbeats
    masterSocket.send(datagram({C2S_QUERY}, 0xc0ffee), serverAddress());
    const auto got = masterSocket.receive(500);
    bool answered = false;
    for (const auto& d : got) {
        PacketHeader header{};
        answered =
            answered || (readPacketHeader(d.data(), d.size(), header) &&
                         header.connNumber == 0xc0ffee && d[kPacketHeaderSize] == S2C_QUERYREPLY);
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(countType(got, S2C_GAMESTATE), 0);
    EXPECT_EQ(player->playerSlot("master"), -1);
}

// Forged queries from many addresses, up to 1,000 a second, use up what the server answers
// strangers whole in a second, but not what our browser gets: the cookie alone, then the whole
// answer when it asks again with it. Every one of 12 refreshes, two a second, lists the server.
TEST_F(ForgedSources, ABrowserIsAnsweredAmongAFloodOfForgedQueries) {
    start();
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        ForgedSender sender;
        for (uint32_t i = 0; !stop.load(); ++i) {
            sender.send(Ipv4Address({10, 6, uint8_t(i >> 8), uint8_t(i)}, 8000), serverAddress(),
                        datagram({C2S_QUERY}, 1));
            if (i % 2 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int listed = 0;
    std::ostringstream out;
    for (int refresh = 0; refresh < 12; ++refresh) {
        const uint32_t started = nowMillis();
        ServerBrowser browser;
        browser.refreshServer("127.0.0.1:" + std::to_string(server->port()));
        for (int frame = 0; frame < 200 && (browser.refreshing() || !browser.listed()); ++frame) {
            browser.step(nowMillis(), 1000, 1, out);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        listed += browser.serverCount() == 1 && browser.server(0).get("name") == "VA Server";
        while (nowMillis() - started < 500)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    flood.join();
    EXPECT_EQ(listed, 12) << out.str();
    EXPECT_TRUE(server->waitForLog("answered with a cookie alone", 12000));
}

// Admin logins and header-only datagrams from forged sources: no guess is judged, no client id is
// made, nothing is logged per datagram.
TEST_F(ForgedSources, ForgedLoginsAndEmptyDatagramsLeaveNoTrace) {
    start("set sv_adminpass right\n");
    auto admin = joinFrom(2, "admin");
    for (int i = 0; i < 500; ++i) {
        const Ipv4Address from({10, 5, uint8_t(i >> 8), uint8_t(i)}, 7000);
        forge(from, datagram(message(C2S_ADMIN, params({{"arg", "guess"}})), 1));
        forge(from, datagram({}, 1));
        forge(addressOf(*admin, 2),
              datagram(message(C2S_ADMIN, params({{"arg", "guess"}})), admin->connNumber() + 1));
    }
    admin->pump(300);
    admin->send(C2S_ADMIN, params({{"arg", "right"}}));
    EXPECT_TRUE(admin->waitForText("'admin' has become an admin."));
    EXPECT_EQ(count(*admin, "Invalid password."), 0);
    const std::string log = server->log();
    EXPECT_EQ(log.find("ghost"), std::string::npos);
    EXPECT_EQ(log.find("admin passwords:"), std::string::npos);
}

}  // namespace
}  // namespace va::test
