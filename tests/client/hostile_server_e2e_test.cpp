// The client's network core against a server that plays by none of the rules: a scripted server
// on loopback that answers the connect and then sends what a hostile server would. The window
// steps are left out; everything else of a frame runs as in the game.
#include "client_fixture.h"

#include "net/messages.h"
#include "platform/clock.h"
#include "support/hostile_server.h"
#include "support/map_builder.h"

#include <sys/stat.h>

#include <thread>

namespace va::test {
namespace {

class HostileServerTest : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        MapBuilder map;
        map.room({-1000, 0, -1000}, {1000, 1000, 1000}).spawn({0, 100, 0});
        dir.write("room", map.text());
    }

    // Connects the client to the hostile server, which answers with the map "room", slot 0.
    void connect() {
        server.acceptInBackground(initParams("room", 0));
        client.parts().connection.connect(server.address());
        ASSERT_TRUE(server.finishAccepting());
        ASSERT_EQ(client.parts().connection.state(), kConnected);
    }

    // Frames about 5 ms apart for ms milliseconds, or until the condition holds.
    bool frames(int ms, const std::function<bool()>& until = nullptr) {
        const uint32_t end = nowMillis() + uint32_t(ms);
        while (int32_t(nowMillis() - end) < 0) {
            client.frame();
            if (until && until()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    bool consoleHas(const std::string& text) {
        Console& con = client.console();
        for (size_t i = 0; i < con.lineCount(); ++i)
            if (con.line(i).text.find(text) != std::string::npos) return true;
        return false;
    }

    HostileServer server;
};

// Anyone on the internet can send datagrams from the server's address; only the connection
// number tells them apart, and a stranger must guess it.
TEST_F(HostileServerTest, AStrangerWhoGuessesConnectionNumbersCannotDropThePlayer) {
    connect();
    std::vector<uint8_t> drop(kMessageBufferSize);
    drop.resize(writeParamsMessage(S2C_DROP, dropParams("Click http://evil.example"), drop.data(),
                                   drop.size()));
    const uint32_t real = server.clientConnNumber();
    for (uint32_t guess = 0; guess < 3000; ++guess) {
        if (guess != real) server.sendWithConnNumber(guess, drop);
        if (guess % 100 == 0) client.frame();
    }
    frames(200);
    EXPECT_EQ(client.parts().connection.state(), kConnected);
    EXPECT_FALSE(consoleHas("Dropped from server."));
    server.send(drop);  // the server itself may
    EXPECT_TRUE(frames(1000, [&] { return client.parts().connection.state() == kDisconnected; }));
    EXPECT_TRUE(consoleHas("Click http://evil.example"));
}

// Game times are unsigned milliseconds: a server up for 25 days passes 2^31, one up for 50 days
// wraps to 0. The clock keeps following it across both.
TEST_F(HostileServerTest, TheGameClockFollowsTheServerPast2To31AndAcrossTheWrap) {
    connect();
    for (const uint32_t start : {0x7fffff00u, 0xffffff00u}) {
        uint32_t seq = start == 0x7fffff00u ? 1 : 100;
        for (uint32_t t = start; t != start + 512; t += 16) {
            server.sendState(hostileState(t, seq++, 1));
            frames(16);
            const int32_t lag = int32_t(t - client.parts().connection.frameTime());
            ASSERT_LE(std::abs(lag), 200)
                << std::hex << t << " " << client.parts().connection.frameTime();
        }
    }
}

// Deltas against two held states in turn, each under a newer header number: every one used to
// replace the held state and be written whole into a recording demo.
TEST_F(HostileServerTest, StatesNoNewerThanTheHeldOneAreNotAppliedNorRecorded) {
    connect();
    StateBytes a = hostileState(1000, 10, 1), b = hostileState(1016, 11, 1);
    for (size_t i = 100; i < 4100; ++i) b[i] = uint8_t(i * 7 + 1);  // far from a: a large XOR
    server.sendState(a);
    ASSERT_TRUE(frames(1000, [&] { return client.parts().connection.haveState(); }));
    client.console().execute("record flip.dem", true);
    server.sendDelta(b, a, 11);
    ASSERT_TRUE(frames(1000, [&] { return client.parts().connection.gameState().gameseq == 11; }));
    for (uint32_t header = 12; header < 312; ++header) {
        if (header % 2)
            server.sendDelta(b, a, header);
        else
            server.sendDelta(a, b, header);
        if (header % 4 == 0) frames(10);
    }
    frames(300);
    client.console().execute("stop", true);
    EXPECT_EQ(client.parts().connection.gameState().gameseq, 11u);
    struct stat info {};
    ASSERT_EQ(stat(dir.file("flip.dem").c_str(), &info), 0);
    EXPECT_LT(info.st_size, 64 * 1024);  // two states; 300 whole differences would be 1.2 MB
    EXPECT_TRUE(consoleHas("not newer than 11, dropping."));
}

// A server that floods map changes: a frame's receive pump stops after a bounded number of
// messages, and of the changes it read only the last one loads, once, in the frame.
TEST_F(HostileServerTest, AMapChangeFloodIsReadInBoundedPumpsAndTheLastChangeWins) {
    MapBuilder other;
    other.room({-2000, 0, -2000}, {2000, 1000, 2000}).spawn({0, 100, 0});
    dir.write("other", other.text());
    connect();
    const auto otherLoaded = [&] {
        return !client.parts().connection.world().polygons().empty() &&
               client.parts().connection.world().polygons()[0].vertices[0].position.x == -2000.0f;
    };
    std::vector<uint8_t> change(kMessageBufferSize);
    for (int i = 0; i < 200; ++i) {
        change.resize(kMessageBufferSize);
        change.resize(writeParamsMessage(S2C_MAPCHANGE,
                                         mapChangeParams(i == 199 ? "other" : "room"),
                                         change.data(), change.size()));
        server.send(change);
    }
    server.drain(50);  // all on their way
    client.frame();
    EXPECT_FALSE(otherLoaded());  // the first pump read no more than its share
    int framesRun = 1;
    while (!otherLoaded() && framesRun < 100) {
        client.frame();
        ++framesRun;
    }
    EXPECT_TRUE(otherLoaded());
    EXPECT_GE(framesRun, 3);
    EXPECT_EQ(client.parts().connection.state(), kConnected);
}

// A server that stops sending is left after net_servertimeout, with a message.
TEST_F(HostileServerTest, ASilentServerIsLeftAfterTheTimeout) {
    client.vars().set("net_servertimeout", "1500");
    connect();
    server.sendState(hostileState(1000, 1, 1));
    const uint32_t start = nowMillis();
    ASSERT_TRUE(frames(5000, [&] { return client.parts().connection.state() == kDisconnected; }));
    const uint32_t waited = nowMillis() - start;
    EXPECT_GE(waited, 1400u);
    EXPECT_LT(waited, 3000u);
    EXPECT_TRUE(consoleHas("Server timed out (nothing received for 2 s)."));
    server.drain(100);
    const int inputs = server.received(C2S_INPUT);
    EXPECT_GT(inputs, 0);
    EXPECT_EQ(server.received(C2S_DISCONNECT), 1);
    frames(300);
    server.drain(100);
    EXPECT_EQ(server.received(C2S_INPUT), inputs);  // nothing more is sent
}

}  // namespace
}  // namespace va::test
