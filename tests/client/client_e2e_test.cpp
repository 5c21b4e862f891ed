// The client's network core against the real server on loopback: the window steps are left out,
// everything else of a frame runs as in the game.
#include "demo_fixture.h"
#include "server_fixture.h"

#include "support/hostile_server.h"

#include <thread>

namespace va::test {
namespace {

// One spawn facing a push pad (x from 600 to 1400) in a closed room.
MapBuilder padRoom() {
    MapBuilder map;
    map.room({-3000, 0, -3000}, {3000, 3000, 3000});
    map.spawn({0, 201, 0}, 90);  // looks along +x
    map.trigger("trigger_push",
                {{600, 10, -400}, {600, 10, 400}, {1400, 10, 400}, {1400, 10, -400}}, {},
                {0, 2500, 0});
    return map;
}

// The server comes from ServerFixture; the client has no window and is stepped frame by frame by
// the tests, so every wait below is counted in frames.
class ClientE2E : public ServerFixture {
protected:
    void startClient(const VarStore& settings = VarStore()) {
        // The settings are copied into the client at start; values set later through client.vars()
        // take effect while it runs, as fakelag and net_timeout do below.
        m_surroundings.start(client, dir.path(), settings);
    }

    // The exact text is compared against net_lastconnect and the lines of servers.txt, so it must
    // match what the client stores.
    std::string address() const { return "127.0.0.1:" + std::to_string(server->port()); }

    // Runs frames about 10 ms apart; stops early when the condition holds.
    bool frames(int count, const std::function<bool()>& until = nullptr) {
        // About 300 frames give a condition roughly three seconds plus the frames' own run time.
        for (int i = 0; i < count; ++i) {
            client.frame();
            // The condition is checked right after each frame, before the sleep. Without one, all
            // count frames run and false comes back, so frames(100) works as a plain wait.
            if (until && until()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    bool consoleHas(const std::string& text) const {
        // console() is called on a non-const ClientApp, hence the cast inside this const helper.
        Console& con = const_cast<ClientApp&>(client).console();
        for (size_t i = 0; i < con.lineCount(); ++i)
            if (con.line(i).text.find(text) != std::string::npos) return true;
        return false;
    }

    ClientApp client;

private:
    // Holds the file access, transport and game the client was started with.
    ClientSurroundings m_surroundings;
};

TEST_F(ClientE2E, AClientConnectsPlaysAndItsPredictionAgreesWithTheServer) {
    start();
    startClient();
    // connect does the whole handshake inside the call: the state is kConnected as soon as it
    // returns, before any frame runs.
    client.parts().connection.connect(address());
    ASSERT_EQ(client.parts().connection.state(), kConnected);
    EXPECT_TRUE(consoleHas("Connected accepted."));
    EXPECT_EQ(client.vars().get("net_lastconnect"), address());
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.good2go(); }));
    // Standing still, prediction and server agree up to the rounding of the blend inside the
    // last step.
    frames(100);
    // Each frame must keep both the error vector and the gap between the drawn and the server
    // position near zero, not just the last one.
    for (int i = 0; i < 100; ++i) {
        frames(1);
        ASSERT_LT(length(client.parts().prediction.errorVector()), 0.001f) << i;
        ASSERT_LT(length(client.parts().prediction.renderPos() -
                         client.parts()
                             .connection.gameState()
                             .ent[client.parts().connection.localId()]
                             .pl.pos),
                  0.01f);
    }
    // Running into a wall, jumping and sliding along it with held inputs, the only differences
    // come from when commands meet server frames: the speed times a few milliseconds.
    const Vec3 start =
        client.parts().connection.gameState().ent[client.parts().connection.localId()].pl.pos;
    // The flags stay set in the held command, so every later frame sends them until they are
    // changed.
    client.parts().input.command().flags = input::kForward | input::kRight | input::kJump;
    float worst = 0.0f;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        // The first 21 frames after the inputs change do not count toward the worst error.
        if (i > 20) worst = std::max(worst, length(client.parts().prediction.errorVector()));
        const Vec3 server =
            client.parts().connection.gameState().ent[client.parts().connection.localId()].pl.pos;
        // This bound is loose on purpose; the 200-unit worst below is the real check.
        ASSERT_LT(length(client.parts().prediction.renderPos() - server), 1000.0f) << i;
    }
    // A few milliseconds at full speed; a prediction that went its own way would be far off.
    EXPECT_LT(worst, 200.0f);
    // More than 1000 units of travel shows the held inputs really moved the ball, so the small
    // errors above were not just two positions standing still.
    EXPECT_GT(
        length(
            client.parts().connection.gameState().ent[client.parts().connection.localId()].pl.pos -
            start),
        1000.0f);
    // One command goes out about every frame, so after 300 frames the list would pass 100 if
    // acknowledged ones were kept.
    EXPECT_LT(client.parts().prediction.sentCommands().size(),
              100u);  // acknowledged commands leave the list
}

TEST_F(ClientE2E, AnUnpredictedPushIsFadedOutByTheErrorDecay) {
    // The map file is written into the game directory before the server starts, so "set g_map
    // pads" can load it.
    dir.write("pads", padRoom().text());
    start("set g_map pads\n");
    startClient();
    client.parts().connection.connect(address());
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.good2go(); }));
    client.parts().input.command().flags = input::kForward;
    // aimAt's units put 65536 to a turn, and atan2(1, 0) for +x gives a quarter turn, 16384: the
    // ball runs along +x onto the pad.
    client.parts().input.command().yaw = 16384;
    // The pad pushes the ball on the server in a way prediction does not foresee, so the error
    // vector grows past 50.
    ASSERT_TRUE(
        frames(300, [&] { return length(client.parts().prediction.errorVector()) > 50.0f; }));
    client.parts().input.command().flags = 0;
    const float peak = length(client.parts().prediction.errorVector());
    float previous = peak;
    int decays = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        const float now = length(client.parts().prediction.errorVector());
        // A step counts as a decay when the error shrank to 80% of the previous one within 0.1%:
        // after 100, anything from 79.9 to 80.1 counts.
        if (std::fabs(now - previous * 0.8f) <= 0.001f * previous) ++decays;
        previous = now;
    }
    // Only a third of the 60 frames must decay cleanly; in the others, fresh error from the ball
    // still moving mixes in.
    EXPECT_GT(decays, 20);
    EXPECT_LT(previous, peak);  // what is left comes from the ball still moving
}

TEST_F(ClientE2E, FakelagHoldsCommandsBack) {
    start();
    VarStore settings;
    startClient(settings);
    client.vars().set("fakelag", "200");
    client.parts().connection.connect(address());
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.good2go(); }));
    frames(100);
    const uint32_t applied =
        client.parts().connection.gameState().input[client.parts().connection.localId()].time;
    // The last command the server applied is at least 200 behind the client's frame time: at
    // frameTime 5000 it was stamped at most 4800.
    EXPECT_LE(applied + 200, client.parts().connection.frameTime());
}

TEST_F(ClientE2E, ServerTextsReachTheConsoleAndTheInput) {
    start("set sv_adminpass pw\n");
    startClient();
    client.parts().connection.connect(address());
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.good2go(); }));
    ScriptedClient other(server->port());
    ASSERT_TRUE(other.connect("other"));
    other.send(C2S_SAY, params({{"msg", "hello client"}}));
    ASSERT_TRUE(frames(300, [&] { return consoleHas("other: hello client"); }));
    other.send(C2S_ADMIN, params({{"arg", "pw"}}));
    // The admin login is sent first so the server takes the rcon command. readyall readies every
    // player, and the client learns of it through its own input flags.
    other.send(C2S_RCON, params({{"cmd", "readyall"}}));
    ASSERT_TRUE(
        frames(300, [&] { return consoleHas("An admin has issued the 'readyall' command."); }));
    EXPECT_TRUE(client.parts().input.command().flags & input::kReady);
    // The other player keeps sending ready inputs until both are ready and the countdown message
    // appears, for up to 100 rounds.
    for (int i = 0; i < 100 && client.parts().overlay.bigMessage().empty(); ++i) {
        other.sendInput(input::kReady);
        other.pump(5);
        frames(1);
    }
    EXPECT_EQ(client.parts().overlay.bigMessage(), "Match begins in 5.");

    const std::string before =
        client.parts().connection.gameState().player[client.parts().connection.localId()].name;
    // The name sent is checked through the other client's text, not this client's console.
    client.vars().set("name", "renamed");  // sent as C2S_USERINFO while connected
    EXPECT_TRUE(other.waitForText("'" + before + "' is now known as 'renamed'"));
}

TEST_F(ClientE2E, ADropPrintsItsReasonAndReconnectingStartsFromAWholeState) {
    start("set sv_adminpass pw\n");
    startClient();
    client.parts().connection.connect(address());
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.good2go(); }));
    ScriptedClient admin(server->port());
    ASSERT_TRUE(admin.connect("admin"));
    admin.send(C2S_ADMIN, params({{"arg", "pw"}}));
    // Slot 0 is the client under test, which joined before the admin.
    admin.send(C2S_RCON, params({{"cmd", "kick 0"}}));
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.state() == kDisconnected; }));
    EXPECT_TRUE(consoleHas("Dropped from server."));
    EXPECT_TRUE(consoleHas("You were kicked."));
    EXPECT_FALSE(client.parts().connection.haveState());
    // A drop clears both the held state and the slot, so nothing from the old session leaks into a
    // reconnect.
    EXPECT_EQ(client.parts().connection.localId(), -1);

    // Like connect, reconnect finishes its handshake before execute returns.
    client.console().execute("reconnect", true);
    ASSERT_EQ(client.parts().connection.state(), kConnected);
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.haveState(); }));
    // The first snapshot after reconnecting has delta 0, so it is not built on state from before
    // the drop; later headers switch to delta 1.
    EXPECT_EQ(client.parts().connection.snapshots().lastHeader().delta, 0);
    ASSERT_TRUE(
        frames(300, [&] { return client.parts().connection.snapshots().lastHeader().delta == 1; }));
}

// The server that accepts the player is saved among the recent ones at once, and "addfavourite"
// alone keeps it among the favourites while the player is on it.
TEST_F(ClientE2E, TheServerThePlayerIsOnIsRecentAndBecomesAFavourite) {
    start();
    startClient();
    client.parts().connection.connect(address());
    ASSERT_EQ(client.parts().connection.state(), kConnected);
    // The recent entry is on disk right after connect returns, with no frame run.
    EXPECT_NE(dir.read("servers.txt").find("recent " + address()), std::string::npos);
    client.console().execute("addfavourite", true);
    EXPECT_TRUE(consoleHas("Added " + address() + " to the favourites."));
    EXPECT_NE(dir.read("servers.txt").find("favourite " + address()), std::string::npos);
    // Two commands on one line run in order, so addfavourite sees no server and no address.
    client.console().execute("disconnect; addfavourite", true);
    EXPECT_TRUE(consoleHas("addfavourite: you are on no server; give an address."));
}

// In warm-up a player who has not declared ready is told how, by the key bound to it, until
// they are; a match that is on needs no such line.
TEST_F(ClientE2E, TheWarmupLineNamesTheReadyKeyUntilThePlayerIsReady) {
    start();
    startClient();
    client.console().execute("bind f1 ready", true);
    client.parts().connection.connect(address());
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.good2go(); }));
    const auto hint = [&] {
        OverlayView view;
        // The hint is worked out on each fill, so binding changes show up without running a frame.
        client.parts().overlay.fill(view, ScreenArea{});
        return view.warmupHint;
    };
    EXPECT_EQ(hint(), "Warm-up: press F1 when you are ready.");
    // With no key bound to ready, the line names the typed command instead.
    client.console().execute("unbindall", true);
    EXPECT_EQ(hint(), "Warm-up: type ready when you are ready.");
    client.console().execute("ready", true);
    EXPECT_EQ(hint(), "");
}

TEST_F(ClientE2E, CommandsReachTheServerAndLpListsItsClients) {
    start();
    startClient();
    client.vars().set("name", "Lead");
    client.console().execute("connect " + address(), true);
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.good2go(); }));
    auto other = join("other");
    ASSERT_TRUE(frames(
        300, [&] { return client.parts().connection.gameState().ent[1].head.type == kEntPlayer; }));

    const uint64_t before = client.console().linesAdded();
    client.console().execute("lp", true);
    std::vector<std::string> lines;
    // line(0) is the newest line. Counting i down from the number added reads the new lines oldest
    // first: with 9 added, line(8) is "Clients:".
    for (uint64_t i = client.console().linesAdded() - before; i-- > 0;)
        lines.push_back(client.console().line(size_t(i)).text);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Clients:");
    EXPECT_EQ(lines[1], " 0     P                 Lead");
    EXPECT_EQ(lines[2], " 1     P                other");
    // Slot 2 has no one in it: it shows X and a blank name.
    EXPECT_EQ(lines[3], " 2     X                     ");

    // vote sends its first two words only; say the rest of the line.
    client.console().execute("vote map arena extra", true);
    ASSERT_TRUE(frames(300, [&] { return consoleHas("'Lead' voted 'map arena'."); }));
    // The words are joined with single spaces, so the run of spaces becomes one.
    client.console().execute("say hello   there", true);
    ASSERT_TRUE(frames(300, [&] { return consoleHas("Lead: hello there"); }));
    // spec without words asks to spectate.
    client.console().execute("spec", true);
    ASSERT_TRUE(frames(300, [&] {
        // The client, in slot 0, turns spectator.
        return client.parts().connection.gameState().ent[0].head.type == kEntSpectator;
    }));
}

TEST_F(ClientE2E, TheCrosshairNamesThePlayerItRestsOn) {
    start();
    startClient();
    client.parts().connection.connect(address());
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.good2go(); }));
    auto other = join("other");
    const int otherSlot = other->localId();
    ASSERT_TRUE(frames(300, [&] {
        return client.parts().connection.gameState().ent[otherSlot].head.type == kEntPlayer;
    }));
    frames(50);  // both have landed
    const auto aimAt = [&](Vec3 target) {
        const Vec3 d = target - client.parts().prediction.renderPos();
        // 65535 units per full turn: a half turn of pi radians is about 32767.
        const double units = 65535.0 / (2.0 * 3.14159265358979);
        // Facing -z is yaw 0 and +x is a quarter turn. The uint16_t cast wraps negative angles, so
        // -16384 becomes 49152.
        client.parts().input.command().yaw =
            uint16_t(int(std::lround(std::atan2(d.x, -d.z) * units)));
        // A target above (positive d.y) gives a negative pitch.
        client.parts().input.command().pitch =
            int16_t(std::lround(std::asin(-d.y / length(d)) * units));
        frames(1);
        // The crosshair trace is run by hand after the frame, as the frame here leaves it out.
        client.parts().overlay.traceCrosshairName();
    };
    const Vec3 there = client.parts().connection.gameState().ent[otherSlot].pl.pos;
    aimAt(there);
    EXPECT_EQ(client.parts().overlay.crosshairTarget(), otherSlot);
    // The editor's read-outs: where the player is, and the wall behind the other ball.
    client.parts().scene.updateEditorReadouts();
    EXPECT_FALSE(client.vars().get("x_mycoords").empty());
    EXPECT_GE(client.vars().getInt("x_curpoly"), 0);
    EXPECT_EQ(client.vars().get("x_curpolytexname"), "debug.bmp");
    EXPECT_EQ(client.vars().get("x_curpolytexscale"), "512");
    // Looking past the ball keeps its name up for a second, then it goes.
    aimAt(there + Vec3{0, 2000, 0});
    // Right after looking away, the name is still held.
    EXPECT_EQ(client.parts().overlay.crosshairTarget(), otherSlot);
    EXPECT_TRUE(frames(300, [&] { return client.parts().overlay.crosshairTarget() == -1; }));

    // A spectator looks out of the followed ball, whose name never comes up at the crosshair.
    client.console().execute("spec", true);
    // Both must hold: the client has turned spectator, and its view follows the other ball.
    ASSERT_TRUE(frames(300, [&] {
        return client.parts()
                       .connection.gameState()
                       .ent[client.parts().connection.localId()]
                       .head.type == kEntSpectator &&
               client.parts().prediction.followedSlot() == otherSlot;
    }));
    // Each of 20 frames is checked, so a single frame where the followed ball is named fails the
    // case.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        client.parts().overlay.traceCrosshairName();
        EXPECT_NE(client.parts().overlay.crosshairTarget(), otherSlot) << i;
    }
}

TEST_F(ClientE2E, ARecordedGamePlaysBackTheSameStatesAndMessages) {
    // Two bots keep the state changing, so the demo gets many distinct states.
    start("addbot\naddbot\n");
    startClient();
    client.parts().connection.connect(address());
    ASSERT_TRUE(frames(300, [&] { return client.parts().connection.good2go(); }));
    client.console().execute("record game.dem", true);
    ASSERT_TRUE(client.parts().demos.recording());
    auto other = join("other");
    // What the client held while recording, each state once.
    std::vector<StateBytes> held;
    const auto keep = [&] {
        // The state is viewed as raw bytes so that states compare byte for byte.
        const StateBytes& now =
            *reinterpret_cast<const StateBytes*>(&client.parts().connection.gameState());
        // Consecutive equal states are kept once, as the demo may hold a state across several
        // frames.
        if (held.empty() || held.back() != now) held.push_back(now);
    };
    keep();
    for (int i = 0; i < 120; ++i) {
        frames(1);
        keep();
        // One chat line at frame 40 gives the demo a message to carry.
        if (i == 40) other->send(C2S_SAY, params({{"msg", "hello demo"}}));
        other->sendInput(0);
    }
    client.console().execute("stop", true);
    client.console().execute("disconnect", true);

    const DecodedDemo recorded = decodeDemo(dir.file("game.dem"));
    // Every state the client held is in the file, in the same order.
    size_t at = 0;
    for (const StateBytes& state : held) {
        while (at < recorded.states.size() && recorded.states[at] != state) ++at;
        ASSERT_LT(at, recorded.states.size()) << "a held state is missing from the demo";
    }
    EXPECT_TRUE(std::any_of(recorded.messages.begin(), recorded.messages.end(),
                            [](const auto& m) { return m.second == "other: hello demo"; }));

    // Played back while recording again: the same states and messages come out.
    client.console().execute("demo game.dem", true);
    // Recording during playback writes what playback feeds the client into a second file.
    client.console().execute("record again.dem", true);
    // The end of playback leaves the client disconnected.
    ASSERT_TRUE(frames(1000, [&] { return client.parts().connection.state() == kDisconnected; }));
    EXPECT_TRUE(consoleHas("Demo finished."));
    client.console().execute("stop", true);
    const DecodedDemo again = decodeDemo(dir.file("again.dem"));
    EXPECT_TRUE(again.states == recorded.states);
    ASSERT_EQ(again.messages.size(), recorded.messages.size());
    // Only message texts are compared, not the first field of each pair.
    for (size_t i = 0; i < again.messages.size(); ++i)
        EXPECT_EQ(again.messages[i].second, recorded.messages[i].second);
}

TEST_F(ClientE2E, ConnectingWhereNothingAnswersTimesOut) {
    startClient();
    client.vars().set("net_timeout", "400");
    const auto before = std::chrono::steady_clock::now();
    // Nothing listens on a free port, and connect blocks inside execute, so the time around it
    // measures the whole attempt.
    client.console().execute("connect 127.0.0.1:" + std::to_string(freeUdpPort()), true);
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_TRUE(consoleHas("Connection attempt timed out."));
    EXPECT_TRUE(consoleHas("Couldn't connect."));
    EXPECT_EQ(client.parts().connection.state(), kDisconnected);
    // At least net_timeout and under 2 s: the attempt must give up near the set time.
    EXPECT_GE(waited, std::chrono::milliseconds(400));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
}

TEST_F(ClientE2E, ServerParametersThatReachOutsideAreRefused) {
    // A valid arena file exists, so the two "arena" cases fail only on their local id.
    dir.write("arena", arena().text());
    const struct {
        const char* map;
        const char* localId;
        const char* message;
    } cases[] = {
        {"/etc/passwd", "0", "Error loading world file '/etc/passwd'"},
        {"../arena", "0", "Error loading world file '../arena'"},
        {"arena", "9", "Couldn't read server params"},
        {"arena", "-1", "Couldn't read server params"},
    };
    startClient();
    client.vars().set("net_timeout", "1000");
    for (const auto& c : cases) {
        // A fresh fake server per case, so one refused parameter cannot affect the next.
        HostileServer fake;
        fake.acceptInBackground(params({{"g_map", c.map}, {"localid", c.localId}}));
        client.parts().connection.connect(fake.address());
        // The fake server's background accept is joined before the checks.
        fake.finishAccepting();
        EXPECT_EQ(client.parts().connection.state(), kDisconnected) << c.map;
        EXPECT_TRUE(consoleHas(c.message)) << c.map;
        // No case may leave a world loaded, not even one whose map name is valid.
        EXPECT_FALSE(client.parts().connection.world().loaded());
    }
    // Checked once after all cases, for any of them.
    EXPECT_TRUE(consoleHas("Connection failed."));
}

}  // namespace
}  // namespace va::test
