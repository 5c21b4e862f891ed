// The real master, real game servers beating to it and the client's browser, on loopback. Each
// test's master has a port of its own, named to servers and client as net_master host:port.
// Senders on 127.0.0.2 and up stand for forged sources: they never answer the master.
#include "master/browsing_fixture.h"
#include "master/master_traffic.h"
#include "support/background_process.h"

#include <atomic>
#include <set>

namespace va::test {
namespace {

// Adds a real master process to the browsing fixture. masterPort is picked in startMaster, so a
// test must call startMaster before startServer, masterAddress or refresh, or those would name
// port 0.
class MasterE2E : public BrowsingFixture {
protected:
    // The base fixture is torn down first; the master is stopped after it.
    void TearDown() override {
        BrowsingFixture::TearDown();
        master.stop();
    }

    // Settings are appended as name/value words after "port N". For example, {"expiry", "2"} runs
    // the binary with "port N expiry 2". The helper returns only after the master logs that it is
    // listening, and only then does it point the client's net_master at it.
    void startMaster(const std::vector<std::string>& settings = {}) {
        masterPort = freeUdpPort();
        std::vector<std::string> argv = {VARENA_MASTER_BINARY, "port", std::to_string(masterPort)};
        argv.insert(argv.end(), settings.begin(), settings.end());
        ASSERT_TRUE(master.start(argv, masterDir.file("master.log"), {}));
        ASSERT_TRUE(master.waitForLog("listening on UDP port")) << master.log();
        client.vars().set("net_master", masterAddress());
    }
    std::string masterAddress() const { return "127.0.0.1:" + std::to_string(masterPort); }

    // Hides the base startServer so that every server started here beats to this test's master and
    // not to a default one.
    ServerProcess& startServer(const std::string& name) {
        return BrowsingFixture::startServer(name, {"net_master", masterAddress()});
    }
    // The trailing space stops a prefix from matching. Waiting for port 1505 would otherwise also
    // match a logged 15050.
    bool listed(uint16_t port) {
        return master.waitForLog("added 127.0.0.1:" + std::to_string(port) + " ", 10000);
    }
    // Counts every "added " in the whole log since the master started. Advancing past each match
    // start keeps one occurrence from being counted twice.
    size_t addedCount() const {
        const std::string log = master.log();
        size_t n = 0;
        for (size_t at = 0; (at = log.find("added ", at)) != std::string::npos; ++at) ++n;
        return n;
    }

    TempDir masterDir;
    BackgroundProcess master;
    uint16_t masterPort = 0;
};

TEST_F(MasterE2E, TheBrowserListsEveryServerThatAnswersTheMasterWithItsPing) {
    startMaster();
    const char* names[] = {"alpha", "bravo", "charlie"};
    for (const char* name : names) startServer(name);
    // Each server must be listed before the refresh, so the master's reply holds all three.
    for (auto& server : servers) ASSERT_TRUE(listed(server->port())) << master.log();

    const Strings lines = refresh();
    EXPECT_TRUE(has(lines, "Sent query to master."));
    EXPECT_TRUE(has(lines, "Updating server list..."));
    EXPECT_TRUE(has(lines, "3 servers found."));
    EXPECT_TRUE(has(lines, "Refreshing server list..."));
    // Each found address appears as its own console line with two leading spaces.
    for (auto& server : servers)
        EXPECT_TRUE(has(lines, "  127.0.0.1:" + std::to_string(server->port())));

    const ServerBrowser& browser = client.parts().browser;
    ASSERT_EQ(browser.serverCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const VarStore& s = browser.server(i);
        EXPECT_EQ(s.get("map"), "arena");
        EXPECT_EQ(s.getInt("maxplayers"), 6);
        EXPECT_GE(s.getInt("ping"), 0);
        EXPECT_LT(s.getInt("ping"), 3000);
        // The browser keeps servers in ascending ping order, which is checked pairwise from the
        // second entry on.
        if (i > 0) EXPECT_LE(browser.server(i - 1).getInt("ping"), s.getInt("ping"));
        // The list's console lines come last, in the same order.
        EXPECT_EQ(lines[lines.size() - 3 + i], browser.consoleLine(i));
    }
    // Names are sorted before comparing because their order follows ping, which varies from run to
    // run.
    std::vector<std::string> found;
    for (size_t i = 0; i < 3; ++i) found.push_back(browser.server(i).get("name"));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"alpha", "bravo", "charlie"}));
}

TEST_F(MasterE2E, AStoppedServerLeavesTheListAndOneThatAnswersOnlyTheMasterTimesOut) {
    startMaster({"expiry", "2"});
    ServerProcess& stopped = startServer("gone");
    StandInServers masterOnly(masterPort, 1, 200);
    ASSERT_TRUE(listed(stopped.port()));
    ASSERT_TRUE(listed(masterOnly.ports()[0]));
    // Once the real server stops answering challenges, the master drops it; the test allows up to
    // 6000 ms for the log line.
    stopped.stop();
    ASSERT_TRUE(master.waitForLog("removed 127.0.0.1:" + std::to_string(stopped.port()), 6000))
        << master.log();

    // A short client timeout lets the silent server's query give up quickly. The list still names
    // it, but the browser holds no server.
    client.vars().set("net_timeout", "500");
    const std::string silentAddress = "127.0.0.1:" + std::to_string(masterOnly.ports()[0]);
    const Strings lines = refresh();
    EXPECT_TRUE(has(lines, "1 server found.")) << master.log();
    EXPECT_TRUE(has(lines, "  " + silentAddress));
    EXPECT_TRUE(has(lines, "Query to '" + silentAddress + "' timed out."));
    EXPECT_EQ(client.parts().browser.serverCount(), 0u);
}

TEST_F(MasterE2E, ForgedHeartbeatsListNothingWhileARealServerIsListed) {
    // The table cap of 64 is far below the 4,096 forged heartbeats. Nothing forged may be listed,
    // because no forged source answers a challenge.
    startMaster({"maxservers", "64"});
    // 128 forged sources announce 32 servers each: 4,096 heartbeats that nobody will answer for.
    std::vector<std::unique_ptr<LoopbackSocket>> forgers;
    for (int i = 0; i < 128; ++i)
        forgers.push_back(std::make_unique<LoopbackSocket>(uint8_t(2 + i)));
    // Each forged heartbeat names a port from 30000 to 30031 and is wrapped in a datagram with
    // connection number 1.
    const auto forge = [&] {
        for (auto& forger : forgers) {
            for (uint16_t port = 30000; port < 30032; ++port) {
                uint8_t beat[3];
                writeHeartbeat(port, beat, sizeof beat);
                forger->sendTo(datagram({beat, beat + 3}, 1), masterPort);
            }
        }
    };
    // Forging both before the real server starts and after it is listed checks that the flood
    // blocks neither its first listing nor its stay.
    forge();
    ServerProcess& real = startServer("real");
    ASSERT_TRUE(listed(real.port())) << master.log();
    forge();
    // Gives the master time to handle the second batch before the log is counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Exactly one "added" line in the whole log means that only the real server was ever listed.
    EXPECT_EQ(addedCount(), 1u) << master.log();
    const Strings lines = refresh();
    EXPECT_TRUE(has(lines, "1 server found."));
    ASSERT_EQ(client.parts().browser.serverCount(), 1u);
    EXPECT_EQ(client.parts().browser.server(0).get("name"), "real");
}

TEST_F(MasterE2E, APlainQueryGetsOneShortListAndOurClientTheWholeOne) {
    startMaster({"maxperaddress", "1000", "addressheartbeatrate", "1000"});
    StandInServers standIns(masterPort, 1000, 1000);
    ASSERT_TRUE(standIns.ok());
    ASSERT_TRUE(master.waitForLog("(1000 listed)", 30000)) << addedCount();
    const std::vector<uint16_t> ports = standIns.ports();
    const std::set<uint16_t> known(ports.begin(), ports.end());

    // A client that knows only the protocol: one datagram, a list of known servers, and no more
    // than three times the 61 bytes it sent.
    LoopbackSocket plain;
    plain.sendTo(datagram({C2M_LISTQUERY}, 77), masterPort);
    const auto replies = plain.receiveFor(300);
    ASSERT_EQ(replies.size(), 1u);
    const std::vector<uint8_t>& reply = replies[0];
    // The header is 60 bytes, since the query of header plus one byte is 61. Twenty 6-byte entries
    // make 60 + 120 = 180 bytes, within 3 × 61 = 183.
    EXPECT_LE(reply.size(), 3 * (kPacketHeaderSize + 1));
    PacketHeader header;
    ASSERT_TRUE(readPacketHeader(reply.data(), reply.size(), header));
    // The reply echoes the query's connection number 77.
    EXPECT_EQ(header.connNumber, 77u);
    EXPECT_EQ(header.fragmented, 0);
    const std::vector<Ipv4Address> entries =
        readServerList(reply.data() + kPacketHeaderSize, int32_t(reply.size() - kPacketHeaderSize));
    EXPECT_EQ(entries.size(), 20u);
    for (const Ipv4Address& entry : entries) {
        EXPECT_EQ(entry.dotted(), "127.0.0.1");
        EXPECT_TRUE(known.contains(entry.port())) << entry.port();
    }

    // Our client sends the cookie back and gets them all (more lines than the console keeps).
    const Strings lines = refreshList();
    EXPECT_TRUE(has(lines, "Refreshing server list..."));
    // Every one of the 1000 listed servers is either still queued for a query or has one
    // outstanding.
    EXPECT_EQ(client.parts().browser.queuedCount() + client.parts().browser.pendingCount(), 1000u);
}

TEST_F(MasterE2E, RealQueriesAreAnsweredWhileForgedOnesFlood) {
    startMaster();
    StandInServers standIns(masterPort, 30, 1000);
    ASSERT_TRUE(master.waitForLog("(30 listed)", 10000)) << master.log();

    // 100 forged sources send list queries, about 5,000 a second, and count what comes back.
    std::atomic<bool> flooding{true};
    // The flood thread writes these plain counters, and they are read only after join, which
    // orders those writes before the reads.
    size_t sentBytes = 0, receivedBytes = 0;
    std::thread flood([&] {
        std::vector<std::unique_ptr<LoopbackSocket>> forgers;
        for (int i = 0; i < 100; ++i)
            forgers.push_back(std::make_unique<LoopbackSocket>(uint8_t(2 + i)));
        const auto query = datagram({C2M_LISTQUERY}, 5);
        std::vector<uint8_t> bytes;
        uint16_t from = 0;
        // Five sends per turn with a 1 ms sleep give the roughly 5,000 queries a second. The loop
        // ends when the flag clears or after 100,000 turns.
        for (size_t turn = 0; flooding && turn < 100000; ++turn) {
            for (int i = 0; i < 5; ++i) {
                // The index (turn × 5 + i) mod 100 rotates through the sources, so each one sends
                // once every 20 turns.
                if (forgers[(turn * 5 + size_t(i)) % forgers.size()]->sendTo(query, masterPort))
                    sentBytes += query.size();
            }
            // Every reply sent to a forged source is drained and counted.
            for (auto& forger : forgers)
                while (forger->receive(bytes, from)) receivedBytes += bytes.size();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    LoopbackSocket plain;
    size_t answered = 0;
    for (int i = 0; i < 30; ++i) {
        plain.sendTo(datagram({C2M_LISTQUERY}, 77), masterPort);
        // answered counts datagrams, so a total of exactly 30 means one reply per query, with none
        // lost or doubled during the flood.
        answered += plain.receiveFor(50).size();
    }
    Strings found;
    for (int i = 0; i < 3; ++i) {
        // Three whole refreshes run while the flood goes on. Only their "found." summary lines are
        // kept.
        for (const std::string& line : refreshList())
            if (line.ends_with("found.")) found.push_back(line);
    }
    // The flag is cleared before join so that the flood loop ends.
    flooding = false;
    flood.join();

    EXPECT_EQ(answered, 30u);
    EXPECT_EQ(found, Strings(3, "30 servers found."));
    EXPECT_GT(sentBytes, 0u);
    // Forged sources may get back at most three times the bytes they sent.
    EXPECT_LE(receivedBytes, 3 * sentBytes);
}

TEST_F(MasterE2E, JunkIsIgnoredAndOneAddressListsNoMoreThanItsShare) {
    startMaster({"maxperaddress", "3"});
    LoopbackSocket asker;
    // Too short, a bare header, unknown types, a heartbeat without a port, a long query, a big
    // datagram, and a query reply that answers no challenge.
    const std::vector<std::vector<uint8_t>> junk = {
        {1, 2, 3},
        datagram({}, 77),
        datagram({99}, 77),
        datagram({S2M_HEARTBEAT, 0, 0}, 77),
        datagram({C2M_LISTQUERY, 0}, 77),
        datagram(std::vector<uint8_t>(3000, S2M_HEARTBEAT), 77),
        datagram({S2C_QUERYREPLY, 0, 0, 0, 0}, 12345),
    };
    // No piece of junk may bring any reply within 200 ms.
    for (const auto& bytes : junk) asker.sendTo(bytes, masterPort);
    EXPECT_TRUE(asker.receiveFor(200).empty());
    // Five servers on one address: three are listed, however often they beat.
    StandInServers five(masterPort, 5, 300);
    ASSERT_TRUE(master.waitForLog("(3 listed)"));
    // The extra second gives further beats the chance to show up as extra "added" lines.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(addedCount(), 3u);
    asker.sendTo(datagram({C2M_LISTQUERY}, 77), masterPort);
    const auto replies = asker.receiveFor(300);
    ASSERT_EQ(replies.size(), 1u);
    // 18 bytes is three servers at 6 bytes each.
    EXPECT_EQ(replies[0].size(), kPacketHeaderSize + 18);
    int status = 0;
    // The master must still be running after the junk, including the 3000-byte datagram.
    EXPECT_TRUE(master.running(&status));
}

}  // namespace
}  // namespace va::test
