// What a hostile player or a stranger can try against the real server on loopback: taking a
// bot's slot, breaking the map with a bad vote, the shipped admin password, guessing passwords,
// text floods and oversized parameter blocks. Every scripted client here shares the address
// 127.0.0.1, just as a hostile player's reconnects share theirs, unless it is given another.
#include "server_fixture.h"

#include "console/byte_writer.h"
#include "server/address_book.h"

#include <fstream>
#include <sstream>

namespace va::test {
namespace {

class ServerHardening : public ServerFixture {
protected:
    static int count(const ScriptedClient& client, const std::string& part) {
        return int(std::count_if(
            client.texts().begin(), client.texts().end(),
            [&](const ReceivedText& text) { return text.msg.find(part) != std::string::npos; }));
    }

    // A message of the given type whose block holds entries keys of two bytes with empty values,
    // then "msg" = "hi".
    static std::vector<uint8_t> bulkyBlock(uint8_t type, uint32_t entries) {
        std::vector<uint8_t> bytes(1 + 4 + size_t(entries) * 10 + 4 + 4 + 2 + 3);
        ByteWriter out(bytes.data(), bytes.size());
        out.u8(type);
        out.u32(entries + 1);
        for (uint32_t i = 0; i < entries; ++i) {
            out.u32(2);
            out.u32(0);
            out.u8(uint8_t('a' + i % 26));
            out.u8(uint8_t('a' + i / 26 % 26));
        }
        out.u32(3);
        out.u32(2);
        for (const char c : std::string("msghi")) out.u8(uint8_t(c));
        return bytes;
    }

    // Dynamic entities of a type in the state a client holds.
    static int entities(const ScriptedClient& client, uint16_t type) {
        int n = 0;
        for (int slot = kFirstDynamicEntity; slot < kMaxEntities; ++slot)
            n += client.state().ent[slot].head.type == type;
        return n;
    }
};

// A connect to a full server is refused at once, before its address is proven: the players hear
// nothing of it and no slot, a bot's least of all, is touched.
TEST_F(ServerHardening, AConnectToAFullServerIsRefusedWithoutALineOrASlot) {
    start("addbot\naddbot\n");
    std::vector<std::unique_ptr<ScriptedClient>> players;
    for (int i = 0; i < 6; ++i) players.push_back(join("p" + std::to_string(i)));
    ScriptedClient& watcher = *players[0];
    ASSERT_TRUE(watcher.waitFor([&] { return watcher.haveState(); }));
    const std::string bot6 = watcher.state().player[6].name, bot7 = watcher.state().player[7].name;
    ASSERT_FALSE(bot6.empty());
    for (int i = 0; i < 3; ++i) {
        ScriptedClient stranger(server->port());
        EXPECT_FALSE(stranger.connect("intruder"));
        ASSERT_FALSE(stranger.drops().empty());
        EXPECT_EQ(stranger.drops()[0], "Server is full.");
    }
    watcher.pump(500);
    EXPECT_EQ(count(watcher, "tried to join"), 0);
    const GameState& state = watcher.state();
    EXPECT_EQ(state.ent[6].head.type, kEntPlayer);
    EXPECT_EQ(std::string(state.player[6].name), bot6);
    EXPECT_EQ(std::string(state.player[7].name), bot7);
    // Nothing of the strangers is left behind: a freed player slot is the next one given out.
    players[1]->send(C2S_DISCONNECT, params({{"msg", "bye"}}));
    ASSERT_TRUE(watcher.waitForText("'p1' left the server."));
    auto again = join("again");
    EXPECT_EQ(again->localId(), 1);
}

TEST_F(ServerHardening, AFailedMapChangeKeepsTheItemsAndTriggers) {
    dir.write("blank.txt", "not a map\n");
    start("set sv_adminpass pw\n");
    MapBuilder map = arena();
    map.trigger("trigger_push",
                {{-300, 10, -300}, {-300, 10, 300}, {300, 10, 300}, {300, 10, -300}}, {},
                {0, 800, 0});
    dir.write("arena", map.text());
    auto a = join("alpha");
    auto b = join("beta");
    a->send(C2S_ADMIN, params({{"arg", "pw"}}));
    ASSERT_TRUE(a->waitForText("'alpha' has become an admin."));
    a->send(C2S_RCON, params({{"cmd", "g_map arena"}}));  // the map with its trigger
    ASSERT_TRUE(a->waitFor([&] { return !a->mapChanges().empty(); }));
    ASSERT_TRUE(
        a->waitFor([&] { return entities(*a, kEntTrigger) == 1 && entities(*a, kEntItem) == 1; }));

    a->send(C2S_RCON, params({{"cmd", "g_map server.cfg"}}));
    ASSERT_TRUE(a->waitForText("Couldn't change map.: failbit 2"));
    for (const char* name : {"server.cfg", "blank.txt", "nosuchmap"}) {
        a->pump(300);  // past the vote cooldown
        a->send(C2S_VOTE, params({{"key", "map"}, {"value", name}}));
        b->send(C2S_VOTE, params({{"key", "map"}, {"value", name}}));
        EXPECT_TRUE(
            a->waitForText(std::string("Vote refused: there is no map named '") + name + "'"))
            << name;
    }
    b->pump(500);
    EXPECT_EQ(count(*b, "voted 'map"), 0);
    EXPECT_EQ(entities(*b, kEntTrigger), 1);
    EXPECT_EQ(entities(*b, kEntItem), 1);
    EXPECT_EQ(b->mapChanges().size(), 1u);
}

TEST_F(ServerHardening, AServerFromTheShippedFilesRefusesThePublicAdminPasswords) {
    std::ifstream shipped(VARENA_SHIPPED_SERVER_CFG);
    std::stringstream config;
    config << shipped.rdbuf();
    ASSERT_FALSE(config.str().empty());
    start(config.str());
    auto a = join("alpha");
    auto b = join("beta");
    for (const char* known : {"dqvrnel", "change me"}) {
        const int before = count(*a, "sv_adminpass not set.") + count(*a, "Invalid password.");
        a->send(C2S_ADMIN, params({{"arg", known}}));
        EXPECT_TRUE(a->waitFor([&] {
            return count(*a, "sv_adminpass not set.") + count(*a, "Invalid password.") > before;
        })) << known;
    }
    a->send(C2S_RCON, params({{"cmd", "quit"}}));
    EXPECT_TRUE(a->waitForText("You are not an admin."));
    EXPECT_FALSE(b->hasText("has become an admin."));

    const std::string log = server->log();
    const std::string intro = "the admin password of this run is '";
    const size_t at = log.find(intro);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string password =
        log.substr(at + intro.size(), log.find('\'', at + intro.size()) - at - intro.size());
    EXPECT_GE(password.size(), 10u);
    EXPECT_EQ(log.find(password, at + intro.size() + password.size()),
              std::string::npos);                                // printed once
    EXPECT_NE(log.find("set sv_adminpass"), std::string::npos);  // and how to choose one
    a->send(C2S_ADMIN, params({{"arg", password}}));
    EXPECT_TRUE(b->waitForText("'alpha' has become an admin."));
    EXPECT_TRUE(server->running());
}

TEST_F(ServerHardening, TheAdminLockoutSurvivesReconnectsAndGuessingIsThrottled) {
    start("set sv_adminpass right\n");
    auto watcher = join("watcher");
    auto a = join("alpha");
    for (int i = 1; i <= 3; ++i) {
        a->send(C2S_ADMIN, params({{"arg", "wrong" + std::to_string(i)}}));
        ASSERT_TRUE(a->waitFor([&] { return count(*a, "Invalid password.") == i; }));
    }
    for (int i = 0; i < 300; ++i)
        a->send(C2S_ADMIN, params({{"arg", "guess" + std::to_string(i)}}));
    a->send(C2S_ADMIN, params({{"arg", "right"}}));
    EXPECT_TRUE(a->waitForText("msec to try another admin password."));
    a->pump(500);
    EXPECT_EQ(count(*a, "Invalid password."), 3);  // none of the flood was judged

    a->send(C2S_DISCONNECT, params({{"msg", "bye"}}));
    ASSERT_TRUE(watcher->waitForText("'alpha' left the server."));
    auto back = join("alpha");
    back->send(C2S_ADMIN, params({{"arg", "right"}}));
    EXPECT_TRUE(back->waitForText("msec to try another admin password."));
    watcher->pump(300);
    EXPECT_FALSE(watcher->hasText("has become an admin."));
}

// Only a newcomer that proved its address is refused with a line to the others, and such lines
// come once in a while per address and for all addresses together.
TEST_F(ServerHardening, RefusalsReachOthersOnlyFromProvenAddressesAndRarely) {
    start("set sv_password secret\n");
    auto victim = join("victim", params({{"password", "secret"}}));
    ScriptedClient unreadable(server->port());
    for (int i = 0; i < 100; ++i) unreadable.sendRaw({C2S_CONNECT, 0xff, 0xff, 0, 0});
    ASSERT_TRUE(unreadable.waitFor([&] { return !unreadable.drops().empty(); }));
    EXPECT_EQ(unreadable.drops()[0], "Server is full.");
    for (int round = 0; round < 4; ++round) {
        for (uint8_t host = 2; host <= 4; ++host) {  // three addresses
            ScriptedClient spammer(server->port(), {127, 0, 0, host});
            EXPECT_FALSE(spammer.connect("spammer"));
            ASSERT_FALSE(spammer.drops().empty());  // each learns why
            EXPECT_NE(spammer.drops()[0].find("requires a password"), std::string::npos);
        }
    }
    victim->pump(300);
    // Twelve refusals from three addresses within about a second: one line.
    EXPECT_EQ(count(*victim, "'spammer' dropped due to invalid password."), 1);
}

TEST_F(ServerHardening, ReconnectingOverAndOverReachesOthersAsAFewLines) {
    start();
    auto victim = join("victim");
    for (int i = 0; i < 40; ++i) {
        ScriptedClient cycler(server->port());
        ASSERT_TRUE(cycler.connect("cycler"));
        cycler.send(C2S_DISCONNECT, params({{"msg", "bye"}}));
        ASSERT_TRUE(cycler.waitFor([&] { return !cycler.drops().empty(); }));
    }
    victim->pump(500);
    const int lines = count(*victim, "'cycler' ");
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, int(AddressBook::kJoinBurst) + 1);
}

TEST_F(ServerHardening, RenameFloodsReachOthersAsAFewLines) {
    start();
    auto victim = join("victim");
    auto a = join("alpha");
    for (int i = 0; i < 300; ++i)
        a->send(C2S_USERINFO, params({{"name", "n" + std::to_string(i)}}));
    victim->pump(1000);
    EXPECT_GE(count(*victim, "is now known as"), 1);
    EXPECT_LE(count(*victim, "is now known as"), 2);
    EXPECT_TRUE(a->waitForText("msec to change your name."));
}

TEST_F(ServerHardening, ReadyTogglesAreAnnouncedOnlyFromAcceptedInputsAndAFewASecond) {
    start();
    auto victim = join("victim");
    auto a = join("alpha");
    const auto input = [&](uint32_t cmdseq, uint32_t flags) {
        InputCmd cmd{};
        cmd.type = C2S_INPUT;
        cmd.cmdseq = cmdseq;
        cmd.flags = flags;
        std::vector<uint8_t> bytes(kInputMessageSize);
        writeInputMessage(cmd, bytes.data(), bytes.size());
        a->sendRaw(bytes);
    };
    const uint32_t base = a->outgoing().cmdseq + 100;
    input(base, 0);
    for (uint32_t i = 0; i < 150; ++i) input(5, i % 2 ? 0 : input::kReady);  // stale
    victim->pump(500);
    EXPECT_EQ(count(*victim, "'alpha' is ready."), 0);
    for (uint32_t i = 0; i < 150; ++i) input(base + 1 + i, i % 2 ? 0 : input::kReady);  // accepted
    input(base + 200, input::kReady);
    victim->pump(1500);
    const int lines =
        count(*victim, "'alpha' is ready.") + count(*victim, "'alpha' is no longer ready.");
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 4);
    ASSERT_TRUE(victim->waitFor([&] { return victim->state().input[1].cmdseq == base + 200; }));
    EXPECT_EQ(victim->texts().back().msg, "'alpha' is ready.");  // the others see where it ended
}

TEST_F(ServerHardening, OversizedBlocksAreRefusedAndSharedTextIsCapped) {
    start();
    auto victim = join("victim");
    auto a = join("alpha");
    a->send(C2S_SAY, params({{"msg", std::string(1000, 'x')}}));
    ASSERT_TRUE(victim->waitForText("alpha: x"));
    EXPECT_TRUE(victim->hasText("alpha: " + std::string(200, 'x')));
    EXPECT_FALSE(victim->hasText(std::string(201, 'x')));

    // Over the connect block's limits, but within a datagram any client could send: refused.
    ScriptedClient stranger(server->port());
    stranger.sendRaw(bulkyBlock(C2S_CONNECT, 400));
    ASSERT_TRUE(stranger.waitFor([&] { return !stranger.drops().empty(); }));
    EXPECT_EQ(stranger.drops()[0], "Server is full.");
    a->pump(2000);  // past the chat cooldown
    a->sendRaw(bulkyBlock(C2S_SAY, 400));
    ASSERT_TRUE(a->waitFor([&] { return !a->drops().empty(); }));
    EXPECT_EQ(a->drops()[0], "Error.");
    // Longer than any message: not even read.
    auto b = join("beta");
    b->pump(2000);
    b->sendRaw(bulkyBlock(C2S_SAY, 6500));
    stranger.sendRaw(bulkyBlock(C2S_CONNECT, 6500));
    victim->pump(500);
    EXPECT_TRUE(b->drops().empty());
    EXPECT_EQ(stranger.drops().size(), 1u);
    victim->pump(300);
    EXPECT_FALSE(victim->hasText("alpha: hi"));
    EXPECT_FALSE(victim->hasText("tried to join"));
    EXPECT_TRUE(server->running());
}

}  // namespace
}  // namespace va::test
