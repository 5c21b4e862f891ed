// The server browser against stand-ins on real loopback sockets: a master that answers with
// chosen bytes and servers that answer when the test says so. The browser's clock is the one
// the test passes in, so pings are exact. Lists that name addresses off this machine are only
// ever read, never queried.
#include "client/server_browser.h"
#include "net/messages.h"
#include "net/packet_header.h"
#include "platform/udp_socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace va::test {
namespace {

using Strings = std::vector<std::string>;

// One UDP socket on a free loopback port that answers the last datagram it received, echoing its
// connection number (or another one).
class StandIn {
public:
    // Port 0 lets the system pick a free port, which port() then reports. Non-blocking mode lets
    // receive() poll without stalling.
    StandIn() { EXPECT_TRUE(m_socket.open() && m_socket.setNonBlocking() && m_socket.bind(0)); }
    uint16_t port() const { return m_socket.localPort(); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port()); }

    // Waits for a datagram; its payload's first byte, or -1.
    int receive(int ms = 2000) {
        uint8_t buffer[2048];
        // The loop polls once per millisecond for at most ms tries, so the default gives a sender
        // about two seconds; sleeping between polls keeps it from spinning.
        for (int waited = 0; waited < ms; ++waited) {
            const int length = m_socket.receive(buffer, sizeof buffer, m_from);
            // Anything shorter than a header is skipped. A full header records its connection
            // number and extension, and its sender is the one reply() answers. A header with no
            // payload still ends the wait but returns -1.
            if (length >= int(kPacketHeaderSize)) {
                PacketHeader header;
                readPacketHeader(buffer, size_t(length), header);
                m_connNumber = header.connNumber;
                m_extension = header.extension;
                return length > int(kPacketHeaderSize) ? buffer[kPacketHeaderSize] : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }
    void reply(const std::vector<uint8_t>& payload, uint32_t connDelta = 0,
               const HeaderExtension& extension = {}) {
        PacketHeader header{};
        // A connDelta of 0 echoes the number just received. The nonzero delta used further down
        // checks that an answer with another number is not taken.
        header.connNumber = m_connNumber + connDelta;
        header.extension = extension;
        std::vector<uint8_t> datagram(kPacketHeaderSize);
        writePacketHeader(header, datagram.data());
        datagram.insert(datagram.end(), payload.begin(), payload.end());
        EXPECT_TRUE(m_socket.send(datagram.data(), datagram.size(), m_from));
    }
    void replyAsServer(const std::string& name, const std::string& map, int players) {
        uint8_t message[4096];
        // The 6 is the number the browser shows after the slash, as in "2/6" below.
        const size_t length = writeParamsMessage(
            S2C_QUERYREPLY, queryReplyParams(map, players, 6, name), message, sizeof message);
        reply(std::vector<uint8_t>(message, message + length));
    }

    // The header extension of the last datagram received.
    const HeaderExtension& extension() const { return m_extension; }

private:
    UdpSocket m_socket;
    Ipv4Address m_from;
    // These hold the last datagram's sender and connection number; until one arrives, the number
    // is 0.
    uint32_t m_connNumber = 0;
    HeaderExtension m_extension{};
};

// The console makes a line of each flush; so does this stream.
class LineStream : public std::ostream {
public:
    // std::ostream flushes call sync() on this buffer, so each flush of the browser's output
    // becomes one entry, exactly as written.
    LineStream() : std::ostream(&m_buffer) {}
    Strings take() {
        Strings lines;
        // Swapping hands back the lines so far and leaves the stream's list empty for the next
        // call.
        lines.swap(m_buffer.lines);
        return lines;
    }

private:
    struct LineBuffer : std::stringbuf {
        int sync() override {
            // Text written after the last flush stays in the string buffer and is not among the
            // taken lines.
            lines.push_back(str());
            str("");
            return 0;
        }
        Strings lines;
    } m_buffer;
};

// Entries of the master's reply: 127.0.0.1 with these ports.
std::vector<uint8_t> listOf(const std::vector<uint16_t>& ports) {
    std::vector<uint8_t> bytes;
    for (uint16_t port : ports) {
        // Each entry is six bytes: the address, then the port with its low byte first. 15050
        // (0x3ACA) becomes 0xCA, 0x3A, as in the hand-made list further down.
        const uint8_t entry[6] = {127, 0, 0, 1, uint8_t(port & 0xff), uint8_t(port >> 8)};
        bytes.insert(bytes.end(), entry, entry + 6);
    }
    return bytes;
}

std::vector<uint16_t> portsFrom(uint16_t first, size_t count) {
    std::vector<uint16_t> ports;
    for (size_t i = 0; i < count; ++i) ports.push_back(uint16_t(first + i));
    return ports;
}

bool has(const Strings& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A list cookie of eight bytes; the browser is expected to send this same extension back to the
// master.
const HeaderExtension kCookie{kExtensionListCookie, {1, 2, 3, 4, 5, 6, 7, 8}};

class Browser : public ::testing::Test {
protected:
    // Steps until the condition holds (the datagram on its way), at most a second.
    bool stepUntil(const std::function<bool()>& condition, int rate = 1) {
        // The loop makes at most 1000 tries with a millisecond's sleep between them, about a
        // second. now is never advanced here, so only a test's own changes to now move the
        // browser's clock. rate is passed through as the number of queries step() may start in a
        // frame.
        for (int i = 0; i < 1000 && !condition(); ++i) {
            browser.step(now, kTimeout, rate, out);
            if (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // Steps until the stand-in received a message of this type.
    bool stepUntilReceived(StandIn& standIn, int type) {
        // received keeps the first type seen, so the wait ends early only if that first datagram
        // has the wanted type. Rate 0 keeps step() from starting server queries while the master
        // is being waited on.
        int received = -1;
        return stepUntil(
            [&] {
                if (received < 0) received = standIn.receive(1);
                return received == type;
            },
            0);
    }
    // The lines printed since the last call.
    Strings printed() { return out.take(); }
    bool askMaster(StandIn& master) {
        browser.queryMaster(master.address(), now, kTimeout, out);
        // True when the master got the list query within receive()'s two seconds.
        return master.receive() == C2M_LISTQUERY;
    }

    // A query left unanswered for kTimeout milliseconds times out. now starts at 1000, so pings
    // are plain differences of it.
    static constexpr uint32_t kTimeout = 3000;
    ServerBrowser browser;
    LineStream out;
    uint32_t now = 1000;
};

// The list holds two whole entries and one stray byte, cut to 0, 6, 12 or 13 bytes. Only whole
// six-byte entries count, so 13 bytes still finds 2 servers. With none found the browser never
// starts refreshing, which the assert allows. Rate 0 keeps every server queued, so queued plus
// pending equals the list's length.
TEST_F(Browser, MasterRepliesListWholeEntriesAndIgnoreTheRest) {
    const struct {
        size_t bytes;
        const char* found;
        size_t queued;
    } cases[] = {{0, "0 servers found.", 0},
                 {6, "1 server found.", 1},
                 {12, "2 servers found.", 2},
                 {13, "2 servers found.", 2}};
    for (const auto& c : cases) {
        ServerBrowser fresh;
        StandIn master;
        fresh.queryMaster(master.address(), now, kTimeout, out);
        ASSERT_EQ(master.receive(), C2M_LISTQUERY);
        std::vector<uint8_t> reply = listOf({15050, 15051});
        reply.push_back(9);
        // For 6 and 12 bytes the resize also drops the stray byte; at 13 it stays.
        reply.resize(c.bytes);
        master.reply(reply);
        // Rate 0 here as well. The loop ends at the frame that takes the master's reply, or after
        // about a second.
        for (int i = 0; i < 1000 && !fresh.refreshing(); ++i) {
            fresh.step(now, kTimeout, 0, out);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(fresh.refreshing() || c.queued == 0) << c.bytes;
        const Strings lines = printed();
        const auto has = [&](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        EXPECT_TRUE(has(c.found)) << c.bytes;
        EXPECT_EQ(fresh.queuedCount() + fresh.pendingCount(), c.queued) << c.bytes;
        EXPECT_EQ(has("  127.0.0.1:15050"), c.queued > 0) << c.bytes;
    }
}

TEST_F(Browser, AReplyWithAnotherConnectionNumberIsNotTaken) {
    StandIn master;
    ASSERT_TRUE(askMaster(master));
    // The payload is the same, but the connection number is one past the query's. After 200
    // frames, only the line about sending the query has been printed.
    master.reply(listOf({15050}), 1);
    for (int i = 0; i < 200; ++i) {
        browser.step(now, kTimeout, 1, out);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(printed(), Strings{"Sent query to master."});
    EXPECT_FALSE(browser.refreshing());
}

TEST_F(Browser, QueriesStartAtTheQueryRatePerFrame) {
    StandIn master;
    ASSERT_TRUE(askMaster(master));
    std::vector<uint16_t> ports;
    // Nothing listens on ports 40000 to 40019. Only counts are checked, and now never reaches the
    // timeout.
    for (uint16_t p = 0; p < 20; ++p) ports.push_back(uint16_t(40000 + p));
    master.reply(listOf(ports));
    ASSERT_TRUE(stepUntil([&] { return browser.refreshing(); }));
    // The frame that took the reply started the first query.
    EXPECT_EQ(browser.pendingCount(), 1u);
    // At rate 1, each frame starts exactly one more query from the queue: 20 frames for 20
    // servers.
    for (size_t frame = 2; frame <= 20; ++frame) {
        browser.step(now, kTimeout, 1, out);
        EXPECT_EQ(browser.pendingCount(), frame);
    }
    EXPECT_EQ(browser.queuedCount(), 0u);
}

TEST_F(Browser, TheListIsSortedByPingAndSilentServersTimeOut) {
    StandIn master, slow, fast, middle, silent;
    ASSERT_TRUE(askMaster(master));
    master.reply(listOf({slow.port(), fast.port(), middle.port(), silent.port()}));
    // Rate 4 lets a single frame start all four queries.
    ASSERT_TRUE(stepUntil([&] { return browser.pendingCount() == 4; }, 4));
    for (StandIn* server : {&slow, &fast, &middle, &silent})
        ASSERT_EQ(server->receive(), C2S_QUERY);
    const uint32_t sent = now;
    const struct {
        StandIn& server;
        const char* name;
        uint32_t ping;
    } answers[] = {{fast, "fast", 20}, {middle, "middle", 45}, {slow, "slow", 80}};
    for (const auto& a : answers) {
        a.server.replyAsServer(a.name, "vamap1", 2);
        // now moves to the send time plus the wanted ping before the step that takes the answer,
        // so the measured ping is exactly 20, 45 or 80.
        now = sent + a.ping;
        const size_t before = browser.pendingCount();
        ASSERT_TRUE(stepUntil([&] { return browser.pendingCount() < before; })) << a.name;
    }
    printed();
    // At sent + kTimeout the silent server times out. This step prints its line first, then the
    // list, fastest first.
    now = sent + kTimeout;
    browser.step(now, kTimeout, 1, out);
    const Strings lines = printed();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Query to '" + silent.address() + "' timed out.");
    char expected[256];
    // The name is right-aligned in 20 columns, the ping takes 3, the map 8, then players over the
    // limit, and the address is left-aligned in 22.
    std::snprintf(expected, sizeof expected, "%20s %3dms %8s %d/%d v%d %-22s", "fast", 20, "vamap1",
                  2, 6, 2, fast.address().c_str());
    EXPECT_EQ(lines[1], expected);
    EXPECT_NE(lines[2].find("middle"), std::string::npos);
    EXPECT_NE(lines[3].find("slow"), std::string::npos);
    ASSERT_EQ(browser.serverCount(), 3u);
    EXPECT_EQ(browser.server(0).getInt("ping"), 20);
    EXPECT_EQ(browser.server(2).get("hostname"), slow.address());
    EXPECT_EQ(browser.menuLabel(1), "middle\tvamap1\t2/6\t45 ms");  // the menu's columns
}

// The client probes the default port on this machine with every list refresh.
TEST_F(Browser, AProbedServerJoinsTheMastersListAndASilentOneIsNotMentioned) {
    // This runs once with the local server answering and once with it silent. The probe goes out
    // on the first step and runs out when now passes kProbeMillis midway; the browser then waits
    // for the master with nothing pending. Once the listed server answers, refreshing ends. An
    // answering probe is first in the list and the listed server last, and a silent probe prints
    // no timeout line.
    for (const bool answers : {true, false}) {
        ServerBrowser fresh;
        StandIn master, local, listed;
        fresh.queryMaster(master.address(), now, kTimeout, out);
        ASSERT_EQ(master.receive(), C2M_LISTQUERY);
        fresh.probeServer(local.address());
        fresh.step(now, kTimeout, 1, out);
        ASSERT_EQ(local.receive(), C2S_QUERY);
        if (answers) local.replyAsServer("at home", "vamap1", 1);
        // The probe is over before the master answers: the list waits for the master.
        for (int i = 0; i < 100; ++i) {
            fresh.step(now, kTimeout, 1, out);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (i == 50) now += ServerBrowser::kProbeMillis;
        }
        EXPECT_TRUE(fresh.refreshing()) << answers;
        EXPECT_EQ(fresh.pendingCount(), 0u) << answers;
        master.reply(listOf({listed.port()}));
        for (int i = 0; i < 1000 && listed.receive(1) != C2S_QUERY; ++i)
            fresh.step(now, kTimeout, 1, out);
        listed.replyAsServer("listed", "vamap2", 2);
        for (int i = 0; i < 1000 && fresh.refreshing(); ++i) {
            fresh.step(now, kTimeout, 1, out);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(fresh.refreshing()) << answers;
        ASSERT_EQ(fresh.serverCount(), answers ? 2u : 1u);
        EXPECT_EQ(fresh.server(fresh.serverCount() - 1).get("name"), "listed");
        if (answers) EXPECT_EQ(fresh.server(0).get("hostname"), local.address());
        for (const std::string& line : printed())
            EXPECT_EQ(line.find(local.address() + "' timed out"), std::string::npos) << line;
    }
}

// Refreshing the same address twice replaces its entry instead of adding one. The second name
// holds a control byte and runs long. It is kept as 64 characters beginning "second[2J with": the
// control byte is gone and the rest is cut.
TEST_F(Browser, OneServerIsRefreshedInPlaceAndHostileTextIsCleaned) {
    StandIn server;
    for (const char* name : {"first", "second\x1b[2J with a name far longer than any screen could "
                                      "hold, or any column either"}) {
        browser.refreshServer(server.address());
        browser.step(now, kTimeout, 1, out);
        ASSERT_EQ(server.receive(), C2S_QUERY);
        server.replyAsServer(name, "vamap2", 1);
        ASSERT_TRUE(stepUntil([&] { return !browser.refreshing(); }));
    }
    ASSERT_EQ(browser.serverCount(), 1u);
    const std::string name = browser.server(0).get("name");
    EXPECT_EQ(name.size(), 64u);
    EXPECT_EQ(name.rfind("second[2J with", 0), 0u);
}

// A query reply whose params cannot be read, and a message of type 7, each print their line and
// then "No servers found.". Each leaves the list empty and ends the refresh without the clock
// moving.
TEST_F(Browser, UnreadableAndUnexpectedAnswersLeaveTheServerOut) {
    StandIn server;
    const struct {
        std::vector<uint8_t> payload;
        const char* line;
    } cases[] = {{{S2C_QUERYREPLY, 200, 0, 0, 0}, "Couldn't read server params."},
                 {{7, 1, 2},
                  "Unexpected '7' message received when listening for server query "
                  "response."}};
    for (const auto& c : cases) {
        browser.refreshServer(server.address());
        browser.step(now, kTimeout, 1, out);
        ASSERT_EQ(server.receive(), C2S_QUERY);
        server.reply(c.payload);
        ASSERT_TRUE(stepUntil([&] { return !browser.refreshing(); }));
        EXPECT_EQ(printed(), (Strings{c.line, "No servers found."}));
        EXPECT_EQ(browser.serverCount(), 0u);
    }
}

// The first list query carries no extension. A short list sent with the cookie is answered by a
// second query that echoes the cookie, and that short list is not yet the answer. The reply to the
// second query also carries a cookie, yet it is taken as the answer, and no third query goes out
// within 50 ms.
TEST_F(Browser, ACookieIsSentBackOnceForTheWholeList) {
    StandIn master;
    ASSERT_TRUE(askMaster(master));
    EXPECT_EQ(master.extension().tag, kExtensionNone);
    master.reply(listOf(portsFrom(41000, 2)), 0, kCookie);
    ASSERT_TRUE(stepUntilReceived(master, C2M_LISTQUERY));
    EXPECT_EQ(master.extension(), kCookie);
    EXPECT_FALSE(browser.refreshing());  // the short list is not the answer yet
    // A second cookie is not followed: that list is the answer.
    master.reply(listOf(portsFrom(41000, 30)), 0, kCookie);
    ASSERT_TRUE(stepUntil([&] { return browser.refreshing(); }, 0));
    EXPECT_EQ(master.receive(50), -1);
    const Strings lines = printed();
    EXPECT_TRUE(has(lines, "30 servers found."));
    EXPECT_FALSE(has(lines, "2 servers found."));
}

// The master never sends the whole list. Once kTimeout passes, the two-entry list from the cookie
// reply is listed, and rate 0 leaves both servers waiting.
TEST_F(Browser, TheShortListIsTheAnswerWhenTheWholeOneDoesNotCome) {
    StandIn master;
    ASSERT_TRUE(askMaster(master));
    master.reply(listOf(portsFrom(41000, 2)), 0, kCookie);
    ASSERT_TRUE(stepUntilReceived(master, C2M_LISTQUERY));
    now += kTimeout;
    browser.step(now, kTimeout, 0, out);
    const Strings lines = printed();
    EXPECT_TRUE(has(lines, "2 servers found."));
    EXPECT_TRUE(has(lines, "  127.0.0.1:41001"));
    EXPECT_EQ(browser.queuedCount() + browser.pendingCount(), 2u);
}

// Of the five entries, the second and last 41000 and the port-0 one are left out and counted as 3.
// The expected lines give the full order printed, from the query to the refresh.
TEST_F(Browser, RepeatedEntriesAndPortZeroAreLeftOutOfTheList) {
    StandIn master;
    ASSERT_TRUE(askMaster(master));
    master.reply(listOf({41000, 41000, 0, 41001, 41000}));
    ASSERT_TRUE(stepUntil([&] { return browser.refreshing(); }, 0));
    EXPECT_EQ(
        printed(),
        (Strings{"Sent query to master.", "Updating server list...", "2 servers found.",
                 "  127.0.0.1:41000", "  127.0.0.1:41001",
                 "Left out 3 entries that cannot be game servers, came again or went past 1024.",
                 "Refreshing server list..."}));
    EXPECT_EQ(browser.queuedCount() + browser.pendingCount(), 2u);
}

TEST(ServerList, OnlyAddressesThatCanBeGameServersAreKept) {
    const struct {
        std::array<uint8_t, 4> address;
        uint16_t port;
        bool fromRemoteMaster, fromLocalMaster;
    } cases[] = {
        {{8, 8, 4, 4}, 15050, true, true},
        {{10, 1, 2, 3}, 15050, true, true},  // LAN games
        {{172, 16, 0, 9}, 15050, true, true},
        {{192, 168, 1, 20}, 15050, true, true},
        {{100, 64, 0, 1}, 15050, true, true},
        {{223, 255, 255, 254}, 15050, true, true},
        {{169, 253, 255, 255}, 15050, true, true},
        {{8, 8, 4, 4}, 0, false, false},
        {{0, 0, 0, 0}, 15050, false, false},
        {{0, 1, 2, 3}, 15050, false, false},
        {{127, 0, 0, 53}, 53, false, true},
        {{127, 0, 0, 1}, 15050, false, true},
        {{169, 254, 169, 254}, 80, false, false},
        {{192, 0, 0, 8}, 15050, false, false},
        {{192, 0, 2, 1}, 15050, false, false},
        {{198, 18, 0, 1}, 15050, false, false},
        {{198, 19, 255, 255}, 15050, false, false},
        {{198, 51, 100, 7}, 15050, false, false},
        {{203, 0, 113, 7}, 15050, false, false},
        {{224, 0, 0, 251}, 5353, false, false},
        {{239, 255, 255, 250}, 1900, false, false},
        {{240, 0, 0, 1}, 15050, false, false},
        {{255, 255, 255, 255}, 15050, false, false},
    };
    for (const auto& c : cases) {
        const Ipv4Address server(c.address, c.port);
        const std::string text = server.dotted() + ":" + std::to_string(c.port);
        EXPECT_EQ(mayBeGameServer(server, false), c.fromRemoteMaster) << text;
        EXPECT_EQ(mayBeGameServer(server, true), c.fromLocalMaster) << text;
    }
}

TEST(ServerList, EachServerIsKeptOnceAndTheListIsCapped) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 5000; ++i) {
        // 5000 different 10.0.x.y addresses, each written twice, with port bytes 0xca, 0x3a, which
        // read as 15050.
        const uint8_t entry[6] = {10, 0, uint8_t(i / 250), uint8_t(i % 250), 0xca, 0x3a};
        for (int copy = 0; copy < 2; ++copy) bytes.insert(bytes.end(), entry, entry + 6);
    }
    const UsableServers usable =
        usableServers(bytes.data(), int32_t(bytes.size()), false, ServerBrowser::kMaxListed);
    ASSERT_EQ(usable.servers.size(), ServerBrowser::kMaxListed);
    // skipped counts repeats and entries past the cap alike: of 10000 entries, all but the
    // kMaxListed kept.
    EXPECT_EQ(usable.skipped, 10000 - ServerBrowser::kMaxListed);
    EXPECT_EQ(usable.servers[1].dotted(), "10.0.0.1");
    EXPECT_EQ(usable.servers[1].port(), 15050);
}

}  // namespace
}  // namespace va::test
