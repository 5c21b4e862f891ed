// The real server process on loopback, driven by scripted clients.
#include "server_fixture.h"

#include "game/bots.h"
#include "game/game.h"
#include "net/packet_header.h"
#include "platform/udp_socket.h"

#include <chrono>
#include <thread>

namespace va::test {
namespace {

class ServerE2E : public ServerFixture {};

// The first client gets slot 0 and the default map arena, then must see snapshots switch from
// whole to delta and its own inputs move it.
TEST_F(ServerE2E, AClientGetsItsSlotThenWholeAndDeltaSnapshotsAndMoves) {
    start();
    auto a = join("alpha");
    EXPECT_EQ(a->localId(), 0);
    EXPECT_EQ(a->initParams().get("g_map"), "arena");
    ASSERT_TRUE(a->waitFor([&] { return a->haveState(); }));
    // The blank state that proved the client's address, then the game.
    EXPECT_EQ(a->wholeSnapshots(), 2);
    const Vec3 start = a->state().ent[0].pl.pos;
    for (int i = 0; i < 40; ++i) {
        // Forty inputs 25 ms apart give about a second of walking forward.
        a->sendInput(input::kForward, 16384);
        a->pump(25);
    }
    // The server has applied the last input once the state echoes its cmdseq in input[0].
    EXPECT_TRUE(a->waitFor([&] { return a->state().input[0].cmdseq == a->outgoing().cmdseq; }));
    EXPECT_GT(a->deltaSnapshots(), 10);
    // Still two: every snapshot after the second came as a delta.
    EXPECT_EQ(a->wholeSnapshots(), 2);
    // A second of walking must move the player more than 100 units from where it stood.
    EXPECT_GT(length(a->state().ent[0].pl.pos - start), 100.0f);
    auto b = join("beta");
    // The next free slot, 1, goes to the second joiner, and the first hears of it.
    EXPECT_EQ(b->localId(), 1);
    EXPECT_TRUE(a->waitForText("'beta' connected."));
}

TEST_F(ServerE2E, NamesAndColoursAreCleanedAndAnnounced) {
    start();
    // Colour components come out clamped and scaled: 2 gives 255, -1 gives 0 and 0.5 gives 127.
    auto a = join("Player", params({{"cl_color_body", "2 -1 0.5"}}));
    auto b = join("b\nfake line");
    ASSERT_TRUE(b->waitFor([&] { return b->haveState(); }));
    // The name "Player" is swapped for a generated one of at most 16 characters, with no rename
    // line to the others.
    const std::string generated = b->state().player[0].name;
    EXPECT_NE(generated, "Player");
    EXPECT_LE(generated.size(), 16u);
    EXPECT_FALSE(a->hasText("is now known as"));
    // The newline is removed, not replaced: "b\nfake line" becomes "bfake line", so a name cannot
    // start a line of its own in the others' text.
    EXPECT_EQ(std::string(b->state().player[1].name), "bfake line");
    const uint8_t* body = b->state().player[0].body_color;
    EXPECT_EQ(body[0], 255);
    EXPECT_EQ(body[1], 0);
    EXPECT_EQ(body[2], 127);
    a->send(C2S_USERINFO, params({{"name", "a-very-long-name-indeed"}}));
    // Names are cut to 16 characters: "a-very-long-name-indeed" ends as "a-very-long-name".
    EXPECT_TRUE(b->waitForText("'" + generated + "' is now known as 'a-very-long-name'"));
}

TEST_F(ServerE2E, ChatReachesEveryoneWithACooldown) {
    start();
    auto a = join("alpha");
    auto b = join("beta");
    // The carriage return is dropped; the second message comes within the chat cooldown, so only
    // its sender hears about it, as a wait in msec.
    a->send(C2S_SAY, params({{"msg", "hello\rthere"}}));
    a->send(C2S_SAY, params({{"msg", "again"}}));
    ASSERT_TRUE(b->waitForText("alpha: hellothere"));
    // Chat lines carry the info tag "chat".
    EXPECT_EQ(b->texts().back().info, "chat");
    EXPECT_TRUE(a->waitForText("msec to chat."));
    EXPECT_FALSE(b->hasText("alpha: again"));
}

TEST_F(ServerE2E, RefusedAndDroppedClientsGetTheirReason) {
    // A password and only two slots, so both refusal reasons can be reached.
    start("set sv_password secret\nset sv_maxclients 2\n");
    ScriptedClient wrong(server->port());
    EXPECT_FALSE(wrong.connect("w", params({{"password", "nope"}})));
    ASSERT_EQ(wrong.drops().size(), 1u);
    EXPECT_EQ(wrong.drops()[0], "Server requires a password and yours was unset or invalid.\nSee "
                                "Menu.Multiplayer.EnterPassword or console variable 'password'.");

    auto a = join("alpha", params({{"password", "secret"}}));
    auto b = join("beta", params({{"password", "secret"}}));
    ScriptedClient third(server->port());
    // The right password does not help once both slots are taken.
    EXPECT_FALSE(third.connect("c", params({{"password", "secret"}})));
    ASSERT_FALSE(third.drops().empty());
    EXPECT_EQ(third.drops()[0], "Server is full.");

    // A leave reaches the others as a line and the leaver as its drop reason.
    b->send(C2S_DISCONNECT, params({{"msg", "bye"}}));
    EXPECT_TRUE(a->waitForText("'beta' left the server."));
    EXPECT_TRUE(b->waitFor([&] { return !b->drops().empty(); }));
    EXPECT_EQ(b->drops()[0], "Good bye.");

    // A parameter block whose count runs past the end: dropped as an error.
    a->sendRaw({C2S_SAY, 5, 0, 0, 0, 1, 0});
    EXPECT_TRUE(a->waitFor([&] { return !a->drops().empty(); }));
    EXPECT_EQ(a->drops()[0], "Error.");
}

TEST_F(ServerE2E, OldClientsPlayOnlyInTheFirstThreeSlots) {
    start();
    auto guests = std::vector<std::unique_ptr<ScriptedClient>>();
    for (int i = 0; i < 3; ++i)
        guests.push_back(join("old" + std::to_string(i), params({{"version", "1"}})));
    // The others get a warning line when the third old client, old2, joins.
    EXPECT_TRUE(guests[0]->waitForText(
        "'old2 is running an old version and should download an update from"));
    ScriptedClient late(server->port());
    EXPECT_FALSE(late.connect("old3", params({{"version", "1"}})));
    ASSERT_FALSE(late.drops().empty());
    // rfind at position 0 is a starts-with check; the rest of the reason is not compared.
    EXPECT_EQ(late.drops()[0].rfind("Old client version, update at ", 0), 0u);
}

// After sv_timeout milliseconds of silence, and not before, a client is dropped; one that keeps
// talking stays.
TEST_F(ServerE2E, ASilentClientTimesOut) {
    // A short timeout keeps the test to a few seconds; quiet sends nothing after joining, while
    // talker sends an input every 100 ms.
    constexpr int kTimeoutMs = 3000;
    start("set sv_timeout " + std::to_string(kTimeoutMs) + "\n");
    const auto beforeJoining = std::chrono::steady_clock::now();
    auto a = join("quiet");
    auto b = join("talker");
    // At most 100 rounds, about ten seconds, for the timeout line to arrive.
    for (int i = 0; i < 100 && !b->hasText("'quiet' timed out."); ++i) {
        b->sendInput(0);
        b->pump(100);
    }
    EXPECT_TRUE(b->hasText("'quiet' timed out."));
    // The server counts whole milliseconds: its deadline may fall a fraction of one early.
    EXPECT_GE(std::chrono::steady_clock::now() - beforeJoining,
              std::chrono::milliseconds(kTimeoutMs - 1));
    // quiet gets up to one more second to receive its own drop reason.
    EXPECT_TRUE(a->waitFor([&] { return !a->drops().empty(); }, 1000));
    EXPECT_EQ(a->drops()[0], "Timed out.");
    // talker's inputs kept it connected.
    EXPECT_TRUE(b->drops().empty());
}

TEST_F(ServerE2E, QueriesAreAnsweredAndRateLimited) {
    // The name is quoted in the config because it holds a space.
    start("set sv_name \"Test Server\"\nset sv_maxclients 9\n");
    auto a = join("alpha");
    ScriptedClient query(server->port());
    query.send(C2S_QUERY, VarStore());
    // A query needs no connection: the reply comes back to the querying client's address.
    ASSERT_TRUE(query.waitFor([&] { return query.gotQueryReply(); }));
    const VarStore& reply = query.queryReply();
    EXPECT_EQ(reply.get("version"), "2");
    EXPECT_EQ(reply.get("map"), "arena");
    EXPECT_EQ(reply.get("players"), "1");
    // Although sv_maxclients was set to 9, the reply is expected to report 6.
    EXPECT_EQ(reply.get("maxplayers"), "6");
    EXPECT_EQ(reply.get("name"), "Test Server");

    // A flood from one address gets a few answers a second, and the players keep playing.
    UdpSocket flood;
    // Port 0 lets the system pick one; non-blocking, so the receive loop below stops once nothing
    // is left.
    ASSERT_TRUE(flood.open() && flood.setNonBlocking() && flood.bind(0));
    // A zeroed packet header followed by nothing but the query type byte.
    std::vector<uint8_t> datagram(kPacketHeaderSize + 1, 0);
    datagram.back() = C2S_QUERY;
    for (int i = 0; i < 200; ++i)
        flood.send(datagram.data(), datagram.size(), Ipv4Address::loopback(server->port()));
    // Gives the server time to answer before the replies are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int answers = 0;
    uint8_t buffer[2048];
    Ipv4Address from;
    while (flood.receive(buffer, sizeof buffer, from) > 0) ++answers;
    EXPECT_GE(answers, 1);
    // Of 200 queries sent at once, at most 8 are answered.
    EXPECT_LE(answers, 8);
    const int before = a->snapshots();
    a->pump(300);
    // alpha still gets snapshots during and after the flood.
    EXPECT_GT(a->snapshots(), before);
}

TEST_F(ServerE2E, HeartbeatsGoToTheMaster) {
    UdpSocket master;
    // Port 15049 is where this test listens for heartbeats; when another process holds it the test
    // cannot listen and is skipped.
    if (!(master.open() && master.setNonBlocking() && master.bind(15049)))
        GTEST_SKIP() << "the master port is taken on this machine";
    start();
    // Other tests' servers may send their heartbeats here too: look for this server's port.
    uint8_t buffer[2048];
    Ipv4Address from;
    bool heard = false;
    // Up to 300 rounds 10 ms apart, about three seconds, each draining every datagram waiting on
    // the socket.
    for (int i = 0; i < 300 && !heard; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (int length; !heard && (length = master.receive(buffer, sizeof buffer, from)) >= 0;) {
            // A heartbeat is the header, the heartbeat type and the server's port in two bytes,
            // low byte first: port 0x5A3C arrives as 0x3C, then 0x5A.
            heard = length == int(kPacketHeaderSize + 3) &&
                    buffer[kPacketHeaderSize] == S2M_HEARTBEAT &&
                    (buffer[kPacketHeaderSize + 1] | buffer[kPacketHeaderSize + 2] << 8) ==
                        server->port();
        }
    }
    EXPECT_TRUE(heard);
}

TEST_F(ServerE2E, VotesPassWithAMajorityAndUnsafeValuesAreRefused) {
    start();
    // Each voter joins from its own loopback host, 2 to 4, so the three votes come from three
    // addresses.
    auto a = joinFrom(2, "alpha");
    auto b = joinFrom(3, "beta");
    auto c = joinFrom(4, "gamma");
    // A value holding ';' reaches no other player as a vote.
    a->send(C2S_VOTE, params({{"key", "fraglimit"}, {"value", "7;quit"}}));
    a->pump(300);
    EXPECT_FALSE(b->hasText("voted"));
    a->send(C2S_VOTE, params({{"key", "fraglimit"}, {"value", "7"}}));
    // One vote of three passes nothing; the second matching vote makes a majority.
    ASSERT_TRUE(c->waitForText("'alpha' voted 'fraglimit 7'."));
    EXPECT_FALSE(c->hasText("passed"));
    b->send(C2S_VOTE, params({{"key", "fraglimit"}, {"value", "7"}}));
    ASSERT_TRUE(c->waitForText("Vote 'fraglimit 7' passed."));
    // The passed value shows up in the state's vars.
    EXPECT_TRUE(c->waitFor([&] { return c->state().vars.g_fraglimit == 7; }));

    a->pump(300);  // past the vote cooldown
    // The vote value 1v1 is announced as a change to tournament mode.
    a->send(C2S_VOTE, params({{"key", "mode"}, {"value", "1v1"}}));
    b->send(C2S_VOTE, params({{"key", "mode"}, {"value", "1v1"}}));
    EXPECT_TRUE(c->waitForText("Game mode changed to 'tournament'."));
    EXPECT_TRUE(server->running());
}

TEST_F(ServerE2E, AdminsLogInAndRunRemoteCommands) {
    start("set sv_adminpass hunter2\n");
    auto a = join("alpha");
    auto b = join("beta");
    a->send(C2S_RCON, params({{"cmd", "echo hi"}}));
    // An rc command from a non-admin is refused with a reply to the sender.
    ASSERT_TRUE(a->waitForText("You are not an admin."));
    a->send(C2S_ADMIN, params({{"arg", "wrong"}}));
    ASSERT_TRUE(a->waitForText("Invalid password."));
    EXPECT_FALSE(b->hasText("has become an admin."));
    a->send(C2S_ADMIN, params({{"arg", "hunter2"}}));  // a typo is forgiven
    ASSERT_TRUE(b->waitForText("'alpha' has become an admin."));
    ASSERT_TRUE(a->waitForText("'alpha' has become an admin."));

    // Texts are counted first, so the replies of the three ';'-separated commands can be checked
    // in their order: one, two, then the variable's value.
    const size_t before = a->texts().size();
    a->send(C2S_RCON, params({{"cmd", "echo one;echo two;sv_adminpass"}}));
    ASSERT_TRUE(a->waitForText("'sv_adminpass' -> 'hunter2'"));
    ASSERT_GE(a->texts().size(), before + 3);
    EXPECT_EQ(a->texts()[before].msg, "one");
    EXPECT_EQ(a->texts()[before + 1].msg, "two");
    // The password appears in rc replies but never in the server's log, and no generated password
    // was announced because sv_adminpass was set.
    EXPECT_EQ(server->log().find("hunter2"), std::string::npos);
    EXPECT_EQ(server->log().find("admin password of this run"), std::string::npos);  // it was set

    // kick takes the slot id: beta, in slot 1, is dropped with its reason.
    a->send(C2S_RCON, params({{"cmd", "kick 1"}}));
    EXPECT_TRUE(b->waitFor([&] { return !b->drops().empty(); }));
    EXPECT_EQ(b->drops()[0], "You were kicked.");
}

// quit ends the server's loop, and the process leaves through its normal path with status 0,
// whether server.cfg or an admin's remote command says it.
TEST_F(ServerE2E, QuitEndsTheServerWithStatusZero) {
    {
        // A server whose config ends in quit exits on its own; the block destroys it before the
        // fixture's server starts.
        ServerProcess configured(dir, "quit\n");
        int status = -1;
        ASSERT_TRUE(configured.waitForExit(5000, &status)) << configured.log();
        EXPECT_EQ(status, 0) << configured.log();
    }
    start("set sv_adminpass pw\n");
    auto a = join("alpha");
    a->send(C2S_ADMIN, params({{"arg", "pw"}}));
    ASSERT_TRUE(a->waitForText("'alpha' has become an admin."));
    a->send(C2S_RCON, params({{"cmd", "quit"}}));
    int status = -1;
    ASSERT_TRUE(server->waitForExit(5000, &status)) << server->log();
    EXPECT_EQ(status, 0) << server->log();
    // A quit through the normal path writes no error line to the log.
    EXPECT_EQ(server->log().find("Error running server"), std::string::npos) << server->log();
}

TEST_F(ServerE2E, AdminsChangeMapsInsideTheGameDirectoryAndModes) {
    start("set sv_adminpass pw\n");
    MapBuilder second;
    // A second map is written into the game directory under the bare name "second".
    second.room({-2000, 0, -2000}, {2000, 2000, 2000}).spawn({0, 201, 0});
    dir.write("second", second.text());
    auto a = join("alpha");
    a->send(C2S_ADMIN, params({{"arg", "pw"}}));
    ASSERT_TRUE(a->waitForText("'alpha' has become an admin."));
    a->send(C2S_RCON, params({{"cmd", "g_map second"}}));
    ASSERT_TRUE(a->waitFor([&] { return !a->mapChanges().empty(); }));
    EXPECT_EQ(a->mapChanges()[0], "second");
    auto count = [&](const std::string& msg) {
        return std::count_if(a->texts().begin(), a->texts().end(),
                             [&](const ReceivedText& text) { return text.msg == msg; });
    };
    int refusals = 0;
    // Paths outside the game directory: an absolute one, a parent step and one that climbs out
    // past a subdirectory. Each is followed by a bare g_map, whose reply shows the map is still
    // second.
    for (const char* outside : {"/etc/passwd", "../arena", "sub/../../arena"}) {
        a->send(C2S_RCON, params({{"cmd", std::string("g_map ") + outside + ";g_map"}}));
        // Raised before waiting, because the replies of earlier rounds stay in texts and count()
        // matches whole messages.
        ++refusals;
        ASSERT_TRUE(a->waitFor([&] {
            return count("Couldn't change map.: failbit 2") == refusals;
        })) << outside;
        ASSERT_TRUE(a->waitFor([&] { return count("'g_map' -> 'second'") == refusals; }))
            << outside;
        // Only the first change, to second, ever reached the client.
        EXPECT_EQ(a->mapChanges().size(), 1u) << outside;
    }
    // Mode 2 is refused; the mode stays 0 until 1, tournament, is set.
    a->send(C2S_RCON, params({{"cmd", "g_mode 2"}}));
    EXPECT_TRUE(a->waitForText("Couldn't change mode: invalid mode."));
    a->send(C2S_RCON, params({{"cmd", "g_mode"}}));
    EXPECT_TRUE(a->waitForText("'g_mode' -> '0'"));
    a->send(C2S_RCON, params({{"cmd", "g_mode 1"}}));
    EXPECT_TRUE(a->waitForText("Game mode changed to 'tournament'."));
    a->send(C2S_RCON, params({{"cmd", "g_start_rockets"}}));
    EXPECT_TRUE(a->waitForText("'g_start_rockets' -> '2'"));  // the tournament preset ran
}

TEST_F(ServerE2E, ReadyPlayersGetACountdownThatAbortsWhenOneIsNoLongerReady) {
    start("set sv_adminpass pw\n");
    auto a = join("alpha");
    auto b = join("beta");
    a->send(C2S_ADMIN, params({{"arg", "pw"}}));
    // readyall from the admin; its broadcast carries the info tag forceready.
    a->send(C2S_RCON, params({{"cmd", "readyall"}}));
    ASSERT_TRUE(b->waitForText("An admin has issued the 'readyall' command."));
    EXPECT_EQ(b->texts().back().info, "forceready");
    // Both players ready starts a countdown from 5; beta dropping its ready flag aborts it.
    a->sendInput(input::kReady);
    b->sendInput(input::kReady);
    ASSERT_TRUE(a->waitForText("'beta' is ready."));
    ASSERT_TRUE(a->waitForText("Match begins in 5."));
    b->sendInput(0);
    ASSERT_TRUE(a->waitForText("'beta' is no longer ready."));
    ASSERT_TRUE(a->waitForText("Match aborted."));
    // Both the countdown and the abort lines are tagged major.
    for (const ReceivedText& text : a->texts())
        if (text.msg == "Match aborted." || text.msg == "Match begins in 5.")
            EXPECT_EQ(text.info, "major");
}

TEST_F(ServerE2E, TheTournamentLinesUpTheThirdClient) {
    // Mode 1 is tournament: the first two play and the third waits in line.
    start("set g_mode 1\n");
    auto a = join("alpha");
    auto b = join("beta");
    auto c = join("gamma");
    EXPECT_TRUE(c->waitForText("You are now in line to play.  There are 0 players ahead of you."));
    ASSERT_TRUE(
        c->waitFor([&] { return c->haveState() && c->state().ent[2].head.type == kEntSpectator; }));
    c->send(C2S_PLAY, params({{"arg", ""}}));
    EXPECT_TRUE(c->waitForText("You are already in line to play."));
    // beta stepping down frees a place, but gamma must first wait out its side-change cooldown
    // before its play request counts.
    b->send(C2S_SPEC, params({{"arg", ""}}));
    EXPECT_TRUE(a->waitForText("Player 'beta' has become a spectator."));
    c->pump(1000);  // past gamma's side-change cooldown: a place is free now
    c->send(C2S_PLAY, params({{"arg", ""}}));
    EXPECT_TRUE(a->waitForText("Spectator 'gamma' has become a player."));
}

TEST_F(ServerE2E, TwoBotsFightUntilTheFragLimitEndsTheMatch) {
    // A frag limit of 2 and bots that aim true keep the match short; the two addbot lines give the
    // two fighters.
    start("set g_fraglimit 2\nset bot_inacc 0\naddbot\naddbot\n");
    ScriptedClient watcher(server->port());
    ASSERT_TRUE(watcher.connect("watcher"));
    // The watcher spectates and only watches.
    watcher.send(C2S_SPEC, params({{"arg", ""}}));
    // The bots may start the countdown before the watcher is in: it waits for the match itself.
    ASSERT_TRUE(watcher.waitForText("Match has begun.", 10000)) << server->log();
    // Up to 1200 rounds of 100 ms, about two minutes; each sends an input, so the watcher is never
    // silent long enough to time out.
    for (int i = 0; i < 1200 && !watcher.hasText("Fraglimit hit."); ++i) {
        watcher.sendInput(0);
        watcher.pump(100);
    }
    EXPECT_TRUE(watcher.hasText("Fraglimit hit."));
    EXPECT_TRUE(watcher.waitForText("Match has ended."));
    // The kill messages reach the clients as lines.
    const auto killLine =
        std::find_if(watcher.texts().begin(), watcher.texts().end(), [](const ReceivedText& t) {
            // A kill line starts with one of the bots' quoted names; rfind at 0 is a starts-with
            // check.
            return t.msg.rfind("'n1ghtj4r' ", 0) == 0 || t.msg.rfind("'the fox' ", 0) == 0;
        });
    ASSERT_NE(killLine, watcher.texts().end());
    EXPECT_EQ(killLine->msg.find('\n'), std::string::npos);
    // The scoreboard header is sent as a line too.
    EXPECT_TRUE(watcher.hasText("score name             time "));
    // The result stands while clients show it, then warm-up starts from cleared scores.
    const auto topFrags = [&] {
        int top = 0;
        for (int slot = 0; slot < kMaxPlayers; ++slot)
            if (watcher.state().ent[slot].head.type == kEntPlayer)
                top = std::max(top, int(watcher.state().ent[slot].pl.frags));
        return top;
    };
    watcher.pump(200);
    EXPECT_FALSE(watcher.state().match_on);
    // Right after the end the match is off and the winner's frags still stand.
    EXPECT_GE(topFrags(), 2);
    // The wait covers the end-of-match pause plus five seconds; inputs keep the watcher connected
    // while the scores return to zero.
    EXPECT_TRUE(watcher.waitFor(
        [&] {
            watcher.sendInput(0);
            return topFrags() == 0;
        },
        int(kMatchEndMillis) + 5000));
}

// Every bot command answers where it was given: on the server's console, or through rc to the
// admin who asked and nobody else. maprestart answers too and leaves warm-up with no scores.
TEST_F(ServerE2E, BotCommandsAndMapRestartAnswerWhoeverGaveThem) {
    start("set sv_adminpass pw\naddbot\naddbot\naddbot\n");
    // On the server's own console: two bots join, a third finds no slot.
    EXPECT_TRUE(server->waitForLog("Bot 'the fox' joined the game."));
    // The third addbot finds both bot slots taken.
    EXPECT_TRUE(server->waitForLog("Both bot slots are taken."));
    auto a = join("alpha");
    auto b = join("beta");
    a->send(C2S_ADMIN, params({{"arg", "pw"}}));
    ASSERT_TRUE(a->waitForText("'alpha' has become an admin."));
    // Each command as the admin sends it, and the reply that admin must get. The cases run in
    // order and depend on one another: rembot frees the slot that the next addbot fills.
    const struct {
        const char* command;
        const char* answer;
    } cases[] = {
        {"addbot", "Both bot slots are taken."},
        {"rembot", "Bot 'the fox' left the game."},
        {"addbot", "Bot 'the fox' joined the game."},
        {"set bot_inacc 350", "Bot difficulty: medium."},
        {"set bot_inacc 0", "Bot difficulty: nightmare (aims true)."},
        {"set bot_inacc 123", "Bot difficulty: aiming off by 123 units."},
        {"rembot;rembot;rembot", "There is no bot to remove."},
        {"readyall", "Players declared ready: 2."},
    };
    for (const auto& c : cases) {
        // Names the command in any failure inside this round.
        SCOPED_TRACE(c.command);
        a->send(C2S_RCON, params({{"cmd", c.command}}));
        EXPECT_TRUE(a->waitForText(c.answer));
    }
    // An outsider's rc reaches nobody but himself.
    b->send(C2S_RCON, params({{"cmd", "addbot"}}));
    ASSERT_TRUE(b->waitForText("You are not an admin."));
    a->pump(300);
    // None of the admin's rc answers reached beta.
    for (const char* answer : {"Both bot slots", "joined the game", "left the game", "difficulty"})
        EXPECT_FALSE(b->hasText(answer)) << answer;

    // Frags count in a match only: a bot that aims true soon has some to clear.
    a->send(C2S_RCON, params({{"cmd", "set bot_inacc 0;addbot"}}));
    // Up to 30 seconds of both players pressing ready, until a match runs and the bot in the first
    // bot slot has scored.
    ASSERT_TRUE(a->waitFor(
        [&] {
            a->sendInput(input::kReady);
            b->sendInput(input::kReady);
            return a->state().match_on && a->state().ent[kFirstBotSlot].pl.frags != 0;
        },
        30000));
    // maprestart clears the scores and returns to warm-up.
    a->send(C2S_RCON, params({{"cmd", "maprestart"}}));
    ASSERT_TRUE(a->waitForText("The map restarts: warm-up, with the scores cleared."));
    // Each poll sends an input and holds until every player slot shows zero frags and the match is
    // off.
    ASSERT_TRUE(a->waitFor([&] {
        a->sendInput(0);
        for (int slot = 0; slot < kMaxPlayers; ++slot)
            if (a->state().ent[slot].pl.frags != 0) return false;
        return !a->state().match_on;
    }));
}

// With nobody connected the server runs no frames: the game, its bots and its clock stand still
// until somebody comes, and then go on at g_fps from where they stopped.
TEST_F(ServerE2E, WhileNobodyIsConnectedTheGameStandsStill) {
    start("addbot\n");
    auto first = join("first");
    // Plays until the bot's name appears in a player slot.
    ASSERT_TRUE(first->playUntil([&] { return first->playerSlot("n1ghtj4r") >= 0; }));
    // A predicate that never holds just plays for the given 500 ms.
    first->playUntil([] { return false; }, 500);
    const uint32_t left = first->state().game_time;
    first->send(C2S_DISCONNECT, params({{"msg", "bye"}}));
    first.reset();
    // Two seconds with nobody connected.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));

    auto second = join("second");
    // Returns at the first state, giving the clock as the newcomer first sees it.
    ASSERT_TRUE(second->playUntil([] { return true; }));
    const uint32_t back = second->state().game_time;
    // Had the game kept running, back minus left would be about 2000.
    EXPECT_LT(back - left, 500u) << "the game ran on while nobody was there";
    second->playUntil([] { return false; }, 1000);
    const uint32_t played = second->state().game_time - back;
    EXPECT_GT(played, 800u);
    // One second of play should move game_time by about 1000; the window allows 800 to 1300.
    EXPECT_LT(played, 1300u);
}

TEST_F(ServerE2E, HostileDatagramsDoNotStopTheServer) {
    start();
    auto a = join("alpha");
    UdpSocket raw;
    ASSERT_TRUE(raw.open() && raw.setNonBlocking() && raw.bind(0));
    // An empty datagram, three bytes, 60 bytes of 0xff, 61 zero bytes and 3000 bytes of 0x41.
    const std::vector<std::vector<uint8_t>> garbage = {
        {},
        {1, 2, 3},
        std::vector<uint8_t>(60, 0xff),
        std::vector<uint8_t>(61, 0),
        std::vector<uint8_t>(3000, 0x41),
    };
    // Fifty rounds, 250 datagrams, from an address that never connected.
    for (int round = 0; round < 50; ++round)
        for (const auto& bytes : garbage)
            raw.send(bytes.data(), bytes.size(), Ipv4Address::loopback(server->port()));
    ScriptedClient hostile(server->port());
    hostile.sendRaw({C2S_CONNECT, 0xff, 0xff, 0xff, 0x7f});  // a truncated connect: refused
    // An unknown message type, 99, from a client that has not joined.
    hostile.sendRaw({99, 1, 2});
    a->sendRaw({C2S_INPUT, 1, 2, 3});  // too short for an input: ignored
    // An unknown type, 77, from a joined client does not get it dropped.
    a->sendRaw({77});
    a->pump(500);
    // alpha is still connected after all of it.
    EXPECT_TRUE(a->drops().empty());
    auto b = join("beta");
    // A newcomer still joins and keeps receiving snapshots.
    ASSERT_TRUE(b->waitFor([&] { return b->snapshots() > 5; }));
    EXPECT_TRUE(server->running());
}

}  // namespace
}  // namespace va::test
