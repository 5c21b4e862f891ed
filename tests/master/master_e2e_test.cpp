// The real master, real game servers beating to it and the client's browser, on loopback. Each
// test's master has a port of its own, named to servers and client as net_master host:port.
#include "client_fixture.h"
#include "server_fixture.h"

#include "net/messages.h"
#include "net/packet_header.h"
#include "platform/udp_socket.h"
#include "support/background_process.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace va::test {
namespace {

class MasterE2E : public ClientFixture {
protected:
    void TearDown() override {
        for (auto& server : servers) server->stop();
        master.stop();
    }

    void startMaster(const std::vector<std::string>& settings = {}) {
        masterPort = freeUdpPort();
        std::vector<std::string> argv = {VARENA_MASTER_BINARY, "port", std::to_string(masterPort)};
        argv.insert(argv.end(), settings.begin(), settings.end());
        ASSERT_TRUE(master.start(argv, masterDir.file("master.log"), {}));
        ASSERT_TRUE(master.waitForLog("listening on UDP port")) << master.log();
        client.vars().set("net_master", masterAddress());
    }
    std::string masterAddress() const { return "127.0.0.1:" + std::to_string(masterPort); }

    ServerProcess& startServer(const std::string& name) {
        serverDirs.push_back(std::make_unique<TempDir>());
        TempDir& home = *serverDirs.back();
        home.write("arena", arena().text());
        servers.push_back(std::make_unique<ServerProcess>(
            home, "set g_map arena\nset sv_name " + name + "\n",
            std::vector<std::string>{"net_master", masterAddress()}));
        return *servers.back();
    }
    bool listed(uint16_t port) {
        return master.waitForLog("added 127.0.0.1:" + std::to_string(port) + " ", 10000);
    }

    // Runs refresh and the client's frames until the browser is done; the lines printed.
    Strings refresh() {
        const uint64_t before = client.console().linesAdded();
        client.console().execute("refresh", true);
        bool started = false;
        for (int i = 0; i < 1000; ++i) {
            client.frame();
            started = started || client.browser().refreshing();
            if (started && !client.browser().refreshing()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return linesSince(before);
    }
    static bool has(const Strings& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    TempDir masterDir;
    BackgroundProcess master;
    uint16_t masterPort = 0;
    std::vector<std::unique_ptr<TempDir>> serverDirs;
    std::vector<std::unique_ptr<ServerProcess>> servers;
};

// A stand-in game server that only beats: its socket never answers a query.
class Beater {
public:
    Beater(uint16_t masterPort, int everyMs) {
        EXPECT_TRUE(m_socket.open() && m_socket.setNonBlocking() && m_socket.bind(0));
        m_thread = std::thread([this, masterPort, everyMs] {
            uint8_t datagram[kPacketHeaderSize + 3] = {};
            writeHeartbeat(port(), datagram + kPacketHeaderSize, 3);
            while (!m_stop) {
                m_socket.send(datagram, sizeof datagram, Ipv4Address::loopback(masterPort));
                std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
            }
        });
    }
    ~Beater() {
        m_stop = true;
        m_thread.join();
    }
    uint16_t port() const { return m_socket.localPort(); }

private:
    UdpSocket m_socket;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(MasterE2E, TheBrowserListsEveryServerThatBeatsWithItsPing) {
    startMaster();
    const char* names[] = {"alpha", "bravo", "charlie"};
    for (const char* name : names) startServer(name);
    for (auto& server : servers) ASSERT_TRUE(listed(server->port())) << master.log();

    const Strings lines = refresh();
    EXPECT_TRUE(has(lines, "Sent query to master."));
    EXPECT_TRUE(has(lines, "Updating server list..."));
    EXPECT_TRUE(has(lines, "3 servers found."));
    EXPECT_TRUE(has(lines, "Refreshing server list..."));
    for (auto& server : servers)
        EXPECT_TRUE(has(lines, "  127.0.0.1:" + std::to_string(server->port())));

    const ServerBrowser& browser = client.browser();
    ASSERT_EQ(browser.serverCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const VarStore& s = browser.server(i);
        EXPECT_EQ(s.get("map"), "arena");
        EXPECT_EQ(s.getInt("maxplayers"), 6);
        EXPECT_GE(s.getInt("ping"), 0);
        EXPECT_LT(s.getInt("ping"), 3000);
        if (i > 0) EXPECT_LE(browser.server(i - 1).getInt("ping"), s.getInt("ping"));
        // The list's console lines come last, in the same order.
        EXPECT_EQ(lines[lines.size() - 3 + i], browser.consoleLine(i));
    }
    std::vector<std::string> found;
    for (size_t i = 0; i < 3; ++i) found.push_back(browser.server(i).get("name"));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"alpha", "bravo", "charlie"}));
}

TEST_F(MasterE2E, AStoppedServerLeavesTheListAndASilentOneTimesOut) {
    startMaster({"expiry", "2"});
    ServerProcess& stopped = startServer("gone");
    Beater silent(masterPort, 200);
    ASSERT_TRUE(listed(stopped.port()));
    ASSERT_TRUE(listed(silent.port()));
    stopped.stop();
    ASSERT_TRUE(master.waitForLog("removed 127.0.0.1:" + std::to_string(stopped.port()), 6000))
        << master.log();

    client.vars().set("net_timeout", "500");
    const std::string silentAddress = "127.0.0.1:" + std::to_string(silent.port());
    const Strings lines = refresh();
    EXPECT_TRUE(has(lines, "1 server found.")) << master.log();
    EXPECT_TRUE(has(lines, "  " + silentAddress));
    EXPECT_TRUE(has(lines, "Query to '" + silentAddress + "' timed out."));
    EXPECT_EQ(client.browser().serverCount(), 0u);
}

// A socket of the test's own that asks the master directly.
class Asker {
public:
    Asker() { EXPECT_TRUE(m_socket.open() && m_socket.setNonBlocking() && m_socket.bind(0)); }
    void send(const std::vector<uint8_t>& payload, uint16_t masterPort) {
        std::vector<uint8_t> datagram(kPacketHeaderSize);
        PacketHeader header{};
        header.connNumber = 77;
        writePacketHeader(header, datagram.data());
        datagram.insert(datagram.end(), payload.begin(), payload.end());
        m_socket.send(datagram.data(), datagram.size(), Ipv4Address::loopback(masterPort));
    }
    void sendRaw(const std::vector<uint8_t>& datagram, uint16_t masterPort) {
        m_socket.send(datagram.data(), datagram.size(), Ipv4Address::loopback(masterPort));
    }
    // The replies that arrive within ms: their payload lengths.
    std::vector<int> replies(int ms) {
        std::vector<int> lengths;
        uint8_t buffer[4096];
        Ipv4Address from;
        for (int waited = 0; waited < ms; ++waited) {
            for (int n; (n = m_socket.receive(buffer, sizeof buffer, from)) >= 0;) {
                PacketHeader header;
                if (readPacketHeader(buffer, size_t(n), header) && header.connNumber == 77)
                    lengths.push_back(n - int(kPacketHeaderSize));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return lengths;
    }

private:
    UdpSocket m_socket;
};

TEST_F(MasterE2E, StrangersMeetCapsAndRateLimitsAndJunkIsIgnored) {
    startMaster({"maxperaddress", "3", "addressqueryrate", "1"});
    Asker asker;
    // Junk first: too short, a bare header, unknown types, a heartbeat without a port, a big one.
    asker.sendRaw({1, 2, 3}, masterPort);
    asker.send({}, masterPort);
    asker.send({99}, masterPort);
    asker.send({S2M_HEARTBEAT, 0, 0}, masterPort);
    asker.send({C2M_LISTQUERY, 0}, masterPort);
    asker.send(std::vector<uint8_t>(3000, S2M_HEARTBEAT), masterPort);
    // Five servers from one address: three are listed.
    for (uint16_t port = 1; port <= 5; ++port)
        asker.send({S2M_HEARTBEAT, uint8_t(port), 0}, masterPort);
    ASSERT_TRUE(master.waitForLog("added 127.0.0.1:3 "));
    asker.send({C2M_LISTQUERY}, masterPort);
    EXPECT_EQ(asker.replies(300), std::vector<int>{18});
    EXPECT_EQ(master.log().find("127.0.0.1:4 "), std::string::npos);

    // A burst of queries from one address gets a handful of answers.
    for (int i = 0; i < 30; ++i) asker.send({C2M_LISTQUERY}, masterPort);
    const size_t answered = asker.replies(300).size();
    EXPECT_GE(answered, 3u);
    EXPECT_LE(answered, 6u);
    int status = 0;
    EXPECT_TRUE(master.running(&status));
}

}  // namespace
}  // namespace va::test
