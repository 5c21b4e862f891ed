// Bot games on every shipped map: for each map a server in a game directory of its own with the
// map file copied in and two bots added, watched by a spectating client. Minutes of play run the
// server's own code in this process on simulated time; a few seconds run through the server
// program itself, the four games side by side. No ball may ever leave its map; in the minutes
// the bots must pick items up and each must frag the other.
#include "maps/shipped_map.h"

#include "server/server_app.h"
#include "support/memory_transport.h"
#include "support/rooted_files.h"
#include "support/scripted_client.h"
#include "support/server_process.h"

#include <filesystem>

namespace va::test {
namespace {

constexpr uint32_t kMinutes = 3;
constexpr int kSecondsThroughTheProgram = 3;
constexpr uint32_t kInputEveryMs = 100;
constexpr int kBotSlots[] = {6, 7};
constexpr const char* kBotNames[] = {"n1ghtj4r", "the fox"};

struct BotGame {
    std::string map;
    TempDir dir;
    std::unique_ptr<ScriptedClient> watcher;
    std::unique_ptr<MapBounds> bounds;
    bool present[kMaxEntities] = {};
    int pickups = 0, outside = 0;
    bool seen[2] = {};
    Vec3 firstSeen[2] = {};
    float farthestSquared[2] = {};

    explicit BotGame(std::string name) : map(std::move(name)) {}

    // The map file in the game directory, and the server's configuration.
    std::string prepare() {
        std::filesystem::copy_file(gameFile(map), dir.file(map));
        const auto world = loadShippedMap(map);
        EXPECT_NE(world, nullptr) << map;
        if (world) bounds = std::make_unique<MapBounds>(*world);
        return "set g_map " + map + "\naddbot\naddbot\n";
    }

    void spectate() {
        VarStore none;
        none.set("arg", "");
        watcher->send(C2S_SPEC, none);
    }

    // Looks at the newest state: where the bots are, which items went.
    void look() {
        if (!watcher->haveState()) return;
        const GameState& gs = watcher->state();
        for (int i = 0; i < 2; ++i) {
            const PlayerEnt& bot = gs.ent[kBotSlots[i]].pl;
            if (bot.type != kEntPlayer || bot.dead) continue;
            const Vec3 p = bot.pos;
            if (!bounds->contains(p) && ++outside <= 3)
                ADD_FAILURE() << map << ": bot " << kBotSlots[i] << " at " << p.x << " " << p.y
                              << " " << p.z;
            if (!seen[i]) firstSeen[i] = p;
            seen[i] = true;
            farthestSquared[i] = std::max(farthestSquared[i], lengthSquared(p - firstSeen[i]));
        }
        for (int slot = 0; slot < kMaxEntities; ++slot) {
            const bool now = gs.ent[slot].head.type == kEntItem && gs.ent[slot].it.present;
            pickups += present[slot] && !now;
            present[slot] = now;
        }
    }

    // Kill messages in which one bot names the other as his victim.
    int frags(const std::string& killer, const std::string& victim) const {
        int n = 0;
        for (const ReceivedText& t : watcher->texts()) {
            const size_t k = t.msg.find("'" + killer + "'"), v = t.msg.find("'" + victim + "'");
            n += k != std::string::npos && v != std::string::npos && k < v;
        }
        return n;
    }

    void expectInsideAndMoving() const {
        EXPECT_EQ(outside, 0) << map;
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(seen[i]) << map << ": bot " << kBotSlots[i];
            EXPECT_GT(farthestSquared[i], kRadius * kRadius) << map << ": bot " << kBotSlots[i];
        }
    }

    void expectPlayed() const {
        expectInsideAndMoving();
        EXPECT_GE(pickups, 5) << map;
        EXPECT_GE(frags(kBotNames[0], kBotNames[1]), 1) << map;
        EXPECT_GE(frags(kBotNames[1], kBotNames[0]), 1) << map;
        std::cerr << map << ": " << pickups << " pickups, frags "
                  << frags(kBotNames[0], kBotNames[1]) << " and "
                  << frags(kBotNames[1], kBotNames[0]) << "\n";
    }
};

// The server's application, rules and file access as the program builds them, on a transport in
// memory: the watcher connects, sends an input now and then, as a client does, and spectates once
// it is in.
void playOnSimulatedTime(BotGame& game, const std::string& config) {
    game.dir.write("server.cfg", config);
    SimulatedClock clock;
    MemoryServerTransport net(clock);
    game.watcher = std::make_unique<ScriptedClient>(net.client());
    ServerApp server;
    const auto rules = createGame(&server.broadcast());
    RootedFiles files(game.dir.path());
    VarStore settings;
    settings.set("net_master", "127.0.0.1");

    const uint32_t end = clock.now() + kMinutes * 60000;
    uint32_t nextInput = clock.now();
    bool spectating = false;
    game.watcher->sendConnect("watcher");
    net.onPass([&] {
        game.watcher->receive();
        if (game.watcher->inGame() && !spectating) {
            game.spectate();
            spectating = true;
        }
        // Input from the start: the first ones prove the watcher's address.
        if (game.watcher->localId() >= 0 && clock.now() >= nextInput) {
            game.watcher->sendInput(0);
            nextInput += kInputEveryMs;
        }
        game.look();
        return clock.now() < end;
    });
    EXPECT_TRUE(server.run(*rules, files, net, settings)) << game.map << ": " << server.errorText();
    EXPECT_TRUE(spectating) << game.map;
}

TEST(BotGames, TwoBotsPlayMinutesOnEveryMapOnSimulatedTime) {
    for (const Arena& arena : arenas()) {
        BotGame game(arena.name);
        const std::string config = game.prepare();
        if (HasFailure()) return;
        playOnSimulatedTime(game, config);
        game.expectPlayed();
    }
}

TEST(BotGames, TwoBotsPlaySecondsOnEveryMapThroughTheServerProgram) {
    std::vector<std::unique_ptr<BotGame>> games;
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (const Arena& arena : arenas()) {
        auto& game = *games.emplace_back(std::make_unique<BotGame>(arena.name));
        const std::string config = game.prepare();
        if (HasFailure()) return;
        auto& server = *servers.emplace_back(std::make_unique<ServerProcess>(game.dir, config));
        game.watcher = std::make_unique<ScriptedClient>(server.port());
        ASSERT_TRUE(game.watcher->connect("watcher")) << game.map << "\n" << server.log();
        game.spectate();
    }
    for (int round = 0; round < kSecondsThroughTheProgram * 1000 / int(kInputEveryMs); ++round) {
        for (auto& game : games) {
            game->watcher->sendInput(0);
            game->watcher->pump(int(kInputEveryMs) / int(games.size()));
            game->look();
        }
    }
    for (size_t i = 0; i < games.size(); ++i) {
        EXPECT_TRUE(servers[i]->running()) << games[i]->map;
        games[i]->expectInsideAndMoving();
    }
}

}  // namespace
}  // namespace va::test
