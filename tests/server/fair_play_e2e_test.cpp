// What a cheating player with a modified client can try against the real server on loopback:
// taking another player's name, faking server lines through names and votes, jumping the
// tournament line, telefragging by joining and choosing the ping the others see.
#include "server_fixture.h"

#include "game/game_state.h"
#include "net/messages.h"

namespace va::test {
namespace {

// Fixture for the fair-play tests: it adds only a counting helper to ServerFixture, so each test
// starts its own server and joins scripted clients through the fixture.
class FairPlay : public ServerFixture {
protected:
    // Counts the texts received so far that contain part anywhere. A text that contains it twice
    // still counts once, and texts from before any point of interest are included too.
    static int count(const ScriptedClient& client, const std::string& part) {
        return int(std::count_if(
            client.texts().begin(), client.texts().end(),
            [&](const ReceivedText& text) { return text.msg.find(part) != std::string::npos; }));
    }
};

// Names are compared without case: "Bob" becomes 'Bob2', and carol's rename to "bob" skips both
// taken forms and lands on 'bob3'. A sixteen-letter name gets its variant by replacing its last
// character, so "sixteen-letters2" stays sixteen long; the test expects the copy in slot 4, the
// fifth to join.
TEST_F(FairPlay, ANameInUseGetsADistinctVariant) {
    start();
    auto bob = join("bob");
    auto impostor = join("Bob");
    EXPECT_TRUE(bob->waitForText("'Bob2' connected."));
    auto carol = join("carol");
    carol->send(C2S_USERINFO, params({{"name", "bob"}}));
    EXPECT_TRUE(bob->waitForText("'carol' is now known as 'bob3'"));
    auto longName = join("sixteen-letters!");
    auto copy = join("sixteen-letters!");
    ASSERT_TRUE(copy->waitFor([&] { return copy->haveState(); }));
    EXPECT_EQ(std::string(copy->state().player[4].name), "sixteen-letters2");
    // bob already holds "bob", so asking for it again must produce no rename announcement for
    // anyone, seen here from the impostor's side.
    bob->send(C2S_USERINFO, params({{"name", "bob"}}));  // keeping one's own name is no rename
    bob->pump(300);
    EXPECT_EQ(count(*impostor, "'bob' is now known as"), 0);
}

// The first bot is "n1ghtj4r": one added while a player holds that name gets a variant too.
TEST_F(FairPlay, ABotTakesNoNameInUse) {
    // The admin password lets the holder run addbot by rcon. The test then waits until entity 6 is
    // a player and expects that bot's name to be the lowercase variant, because "N1ghtJ4r" is
    // taken regardless of case.
    start("set sv_adminpass hunter2\n");
    auto holder = join("N1ghtJ4r");
    holder->send(C2S_ADMIN, params({{"arg", "hunter2"}}));
    ASSERT_TRUE(holder->waitForText("has become an admin."));
    holder->send(C2S_RCON, params({{"cmd", "addbot"}}));
    ASSERT_TRUE(holder->waitFor([&] { return holder->state().ent[6].head.type == kEntPlayer; }));
    EXPECT_EQ(std::string(holder->state().player[6].name), "n1ghtj4r2");
}

TEST_F(FairPlay, ANameCannotCloseTheQuotesAroundIt) {
    start();
    auto victim = join("watcher");
    auto bob = join("bob");
    ASSERT_TRUE(victim->waitForText("'bob' connected."));
    // Texts from before this mark, including the real "'bob' connected.", are excluded from the
    // check below.
    const size_t mark = victim->texts().size();
    const std::vector<std::string> names = {"bob' was kicked.", "bob'", "'bob", "bob''s",
                                            "b'o'b' "};
    for (const std::string& name : names) {
        auto fake = join(name);
        ASSERT_TRUE(fake->waitFor([&] { return fake->haveState(); })) << name;
        fake->send(C2S_DISCONNECT, params({{"msg", "bye"}}));
        ASSERT_TRUE(fake->waitFor([&] { return !fake->drops().empty(); })) << name;
    }
    auto renamer = join("renamer");
    renamer->send(C2S_USERINFO, params({{"name", "bob' was kicked."}}));
    ASSERT_TRUE(victim->waitForText("'renamer' is now known as '"));
    victim->pump(300);
    // rfind with position 0 tests for a prefix: no later line may begin with "'bob' ", so no name
    // can make an announcement look like it is about bob.
    for (size_t i = mark; i < victim->texts().size(); ++i)
        EXPECT_NE(victim->texts()[i].msg.rfind("'bob' ", 0), 0u) << victim->texts()[i].msg;
    // The quote is taken out of a name, so "bob' was kicked." joins as 'bob was kicked.'.
    EXPECT_TRUE(victim->hasText("'bob was kicked.' connected."));
}

TEST_F(FairPlay, InvalidVoteValuesAreRefusedToTheVoterAndNotAnnounced) {
    // Written into the server's directory so that a file that exists but is not a map is refused
    // the same way as one that is missing.
    dir.write("notamap.txt", "<texture>nothing</texture>\n");
    start();
    auto voter = join("voter");
    auto other = join("other");
    const std::string noMap = "there is no map named '";
    const std::string number = " must be a whole number from ";
    const struct {
        std::string key, value, why;  // why: the text after "Vote refused: "
    } cases[] = {
        {"mode", "ctf", "mode is ffa or 1v1."},
        {"mode", "ffa' passed. 'x", "mode is ffa or 1v1."},
        {"map", "server.cfg", noMap + "server.cfg' on this server."},
        {"map", "notamap.txt", noMap + "notamap.txt' on this server."},
        {"map", "nosuchmap", noMap + "nosuchmap' on this server."},
        {"map", "../arena", noMap + "../arena' on this server."},
        {"map", "arena extra", noMap + "arena extra' on this server."},
        {"timelimit", "-5", "timelimit" + number + "0 to 999."},
        {"timelimit", "10 minutes", "timelimit" + number + "0 to 999."},
        {"fraglimit", "1000", "fraglimit" + number + "0 to 999."},
        {"fraglimit", "", "fraglimit" + number + "0 to 999."},
        {"start_health", "0", "start_health" + number + "1 to 999."},
        {"start_armor", "5000", "start_armor" + number + "0 to 999."},
        {"start_slugs", "1e3", "start_slugs" + number + "0 to 999."},
        {"start_rockets", "+3", "start_rockets" + number + "0 to 999."},
        {"start_cells", "12345678901234567890", "start_cells" + number + "0 to 999."},
        {"kick", "5", "kick needs the number of a connected client."},  // nobody in slot 5
        {"kick", "7", "kick needs the number of a connected client."},  // a bot's slot
        {"kick", "one", "kick needs the number of a connected client."},
    };
    // refused counts the replies expected so far. Waiting for the exact count ties each refusal to
    // its own vote rather than to an earlier one.
    int refused = 0;
    for (const auto& vote : cases) {
        voter->pump(300);  // past the vote cooldown
        voter->send(C2S_VOTE, params({{"key", vote.key}, {"value", vote.value}}));
        ++refused;
        EXPECT_TRUE(voter->waitFor([&] { return count(*voter, "Vote refused: ") == refused; }))
            << vote.key << " " << vote.value;
        EXPECT_TRUE(voter->hasText("Vote refused: " + vote.why)) << vote.key << " " << vote.value;
    }
    // Refused votes reach only the voter. other must see no vote, refusal or pass line; the one
    // valid vote after the loop shows that announcements do reach it.
    other->pump(300);
    EXPECT_EQ(count(*other, "voted"), 0);
    EXPECT_EQ(count(*other, "Vote refused"), 0);
    EXPECT_EQ(count(*other, "passed"), 0);

    voter->send(C2S_VOTE, params({{"key", "kick"}, {"value", "1"}}));  // a valid one is announced
    EXPECT_TRUE(other->waitForText("'voter' voted 'kick 1'."));
}

TEST_F(FairPlay, TheTournamentLineOrderSurvivesASpectatePlayToggle) {
    // alpha and beta play, and gamma waits first in line. When alpha spectates, gamma takes its
    // place. alpha's request to play again is answered with "already in line", and alpha is not
    // promoted ahead of anyone. It only becomes a player when beta leaves, as the next in line.
    start("set g_mode 1\n");
    auto a = join("alpha");
    auto b = join("beta");
    auto c = join("gamma");
    ASSERT_TRUE(c->waitForText("You are now in line to play.  There are 0 players ahead of you."));
    a->send(C2S_SPEC, params({{"arg", ""}}));
    EXPECT_TRUE(b->waitForText("Spectator 'gamma' has become a player."));
    a->pump(1100);  // past the side-change cooldown
    a->send(C2S_PLAY, params({{"arg", ""}}));
    EXPECT_TRUE(a->waitForText("You are already in line to play."));
    b->pump(300);
    EXPECT_FALSE(b->hasText("Spectator 'alpha' has become a player."));
    // Entity 0 is alpha, now a spectator, and entity 2 is gamma, the new player.
    ASSERT_TRUE(b->waitFor([&] { return b->state().ent[0].head.type == kEntSpectator; }));
    EXPECT_EQ(b->state().ent[2].head.type, kEntPlayer);
    b->send(C2S_DISCONNECT, params({{"msg", "bye"}}));
    EXPECT_TRUE(c->waitForText("Spectator 'alpha' has become a player."));  // next in line
}

TEST_F(FairPlay, JoiningNeverTelefragsAPlayerStandingOnASpawn) {
    // The map has two spawns far apart, so every entry into the game must choose between the one
    // the stander may occupy and the other.
    MapBuilder twoSpawns;
    twoSpawns.room({-3000, 0, -3000}, {3000, 3000, 3000});
    twoSpawns.spawn({-2000, 201, -2000}, 45).spawn({2000, 201, 2000}, -135);
    dir.write("duel", twoSpawns.text());
    start("set g_map duel\n");
    auto stander = join("stander");
    // Sixteen short-lived connections each enter the game at a spawn and leave. stander keeps
    // sending input between them.
    for (int i = 0; i < 16; ++i) {  // into the game by connecting
        ScriptedClient joiner(server->port());
        ASSERT_TRUE(joiner.connect("joiner"));
        joiner.send(C2S_DISCONNECT, params({{"msg", "bye"}}));
        joiner.pump(30);
        stander->sendInput(0);
    }
    auto toggler = join("toggler");
    for (int i = 0; i < 6; ++i) {  // and from spectating
        toggler->send(C2S_SPEC, params({{"arg", ""}}));
        // Each wait targets the (i+1)th announcement, so a round passes only on its own side
        // change, within 3000 ms.
        ASSERT_TRUE(toggler->waitFor(
            [&] { return count(*toggler, "Player 'toggler' has become a spectator.") == i + 1; },
            3000));
        toggler->pump(1000);  // past the side-change cooldown
        toggler->send(C2S_PLAY, params({{"arg", ""}}));
        ASSERT_TRUE(toggler->waitFor(
            [&] { return count(*toggler, "Spectator 'toggler' has become a player.") == i + 1; },
            3000));
        toggler->pump(1000);
        stander->sendInput(0);
    }
    // The stander must never have been telefragged and must still be alive.
    stander->pump(300);
    EXPECT_EQ(count(*stander, "telefragged"), 0);
    EXPECT_EQ(stander->state().ent[0].pl.dead, 0);
}

TEST_F(FairPlay, AClaimedInputTimeDoesNotChangeThePingOthersSee) {
    start();
    auto cheat = join("cheat");
    auto watcher = join("watcher");
    ASSERT_TRUE(cheat->waitFor([&] { return cheat->haveState(); }));
    // cmdseq rises from 1001 across all 120 inputs, so every raw command is newer than the last.
    uint32_t cmdseq = 1000;
    // The claimed input time is set back by nothing, by thirty seconds, and by half the 32-bit
    // range, where the subtraction wraps around.
    for (const uint32_t claimedOffset : {0u, 30000u, 0x80000000u}) {
        for (int i = 0; i < 40; ++i) {
            InputCmd cmd{};
            cmd.type = C2S_INPUT;
            cmd.cmdseq = ++cmdseq;
            cmd.gameseq = cheat->state().gameseq;
            cmd.time = cheat->state().game_time - claimedOffset;  // as old as it likes
            std::vector<uint8_t> bytes(kInputMessageSize);
            writeInputMessage(cmd, bytes.data(), bytes.size());
            cheat->sendRaw(bytes);
            cheat->pump(20);
            // A zero-length pump lets the watcher take in states between the cheat's sends.
            watcher->pump(0);
        }
        watcher->pump(100);
        // The cheat joined first, so player 0 is its entry. Its ping, as the watcher sees it, must
        // stay under 1000 whatever time it claimed.
        EXPECT_LT(watcher->state().player[0].ping, 1000) << claimedOffset;
    }
}

}  // namespace
}  // namespace va::test
