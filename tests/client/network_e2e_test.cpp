// Our client without a window and the real server, through the netsim relay: play at a 120 ms
// round trip with jitter and loss, an outage the game survives, and a link that never returns.
#include "support/network_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace va::test {
namespace {

using Clock = std::chrono::steady_clock;

bool consoleHas(ClientApp& client, const std::string& text) {
    Console& con = client.console();
    for (size_t i = 0; i < con.lineCount(); ++i)
        if (con.line(i).text.find(text) != std::string::npos) return true;
    return false;
}

// At 120 ms +- 20 ms with 2% loss each way, running in circles and jumping: the server moves the
// ball as the client does, and the prediction's corrections stay as small as the measurements
// found them (median about 17 units, 95th percentile under 80 while turning all the time).
TEST(NetworkPlay, AtA120MsRoundTripWithLossThePlayerMovesAndPredictionHolds) {
    NetworkPlay play(profile120msJitterLoss().link, 3);
    ASSERT_TRUE(play.connect()) << play.setupError();
    ClientApp& client = play.client();
    const int own = play.ownSlot();
    const Vec3 start = play.other().state().ent[own].pl.pos;
    std::vector<float> corrections;
    for (int ms = 0; ms < 5000; ms += NetworkPlay::kFrameMs) {
        client.parts().input.command().flags =
            input::kForward | ((ms / 1000) % 2 ? input::kJump : 0);
        client.parts().input.command().yaw = uint16_t(client.parts().input.command().yaw + 150);
        play.frame();
        if (client.parts().connection.netStats().frame(0).correction > 0)
            corrections.push_back(client.parts().connection.netStats().frame(0).correction);
    }
    // The server, as the other player on loopback hears it, moved the ball far.
    EXPECT_GT(length(play.other().state().ent[own].pl.pos - start), 1000.0f);
    EXPECT_EQ(client.parts().connection.gameState().input[own].flags & input::kForward,
              input::kForward);
    ASSERT_GT(corrections.size(), 50u);
    std::sort(corrections.begin(), corrections.end());
    EXPECT_LT(corrections[corrections.size() / 2], 40.0f);
    EXPECT_LT(corrections[corrections.size() * 95 / 100], 150.0f);
    EXPECT_LT(length(client.parts().prediction.errorVector()), 200.0f);
    EXPECT_EQ(client.parts().connection.state(), kConnected);
}

// Five seconds with nothing getting through either way: once the link is back, snapshots come
// again and the server takes new commands within two seconds.
TEST(NetworkPlay, AfterAFiveSecondOutageTheGameIsBackWithinTwoSeconds) {
    NetworkPlay play(profile60ms().link, 5);
    ASSERT_TRUE(play.connect()) << play.setupError();
    ClientApp& client = play.client();
    client.parts().input.command().flags = input::kForward;
    play.frames(500);
    play.relay().setDown(true);
    play.frames(5000);
    EXPECT_EQ(client.parts().connection.state(), kConnected);
    const uint32_t firstNewCommand = client.parts().input.command().cmdseq + 1;
    const uint64_t snapshots = client.parts().connection.netStats().totals().snapshots;
    play.relay().setDown(false);
    const Clock::time_point back = Clock::now();
    ASSERT_TRUE(play.frames(
        2000,
        [&] {
            return client.parts().connection.good2go() &&
                   client.parts().connection.netStats().totals().snapshots > snapshots &&
                   client.parts().connection.gameState().input[play.ownSlot()].cmdseq >=
                       firstNewCommand;
        }))
        << "not back after "
        << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back).count()
        << " ms";
    EXPECT_TRUE(play.frames(
        300, [&] { return client.parts().connection.netStats().frame(0).snapshots > 0; }));
}

// A link that never returns: after net_servertimeout the client says so and leaves.
TEST(NetworkPlay, WhenNothingComesBackPastTheTimeoutTheClientSaysSoAndLeaves) {
    VarStore settings;
    settings.set("net_servertimeout", "2000");
    NetworkPlay play(profile60ms().link, 7, settings);
    ASSERT_TRUE(play.connect()) << play.setupError();
    ClientApp& client = play.client();
    play.relay().setDown(true);
    play.frames(1500);
    EXPECT_EQ(client.parts().connection.state(), kConnected);  // not before the timeout
    ASSERT_TRUE(
        play.frames(1500, [&] { return client.parts().connection.state() == kDisconnected; }));
    EXPECT_TRUE(consoleHas(client, "Server timed out (nothing received for 2 s)."));
}

}  // namespace
}  // namespace va::test
