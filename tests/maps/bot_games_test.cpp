// Minutes of bot games on every shipped map through the real server: for each map a server in
// a game directory of its own with the map file copied in and two bots added, watched by a
// spectating client. The four games run side by side. No ball may leave its map, the bots
// must pick items up, and each must frag the other.
#include "maps/shipped_map.h"

#include "support/scripted_client.h"
#include "support/server_process.h"

#include <filesystem>

namespace va::test {
namespace {

constexpr int kMinutes = 3;
constexpr int kBotSlots[] = {6, 7};
constexpr const char* kBotNames[] = {"n1ghtj4r", "the fox"};

struct BotGame {
    std::string map;
    TempDir dir;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<ScriptedClient> watcher;
    std::unique_ptr<MapBounds> bounds;
    bool present[kMaxEntities] = {};
    int pickups = 0, outside = 0;

    void start() {
        std::filesystem::copy_file(gameFile(map), dir.file(map));
        const auto world = loadShippedMap(map);
        ASSERT_NE(world, nullptr) << map;
        bounds = std::make_unique<MapBounds>(*world);
        server = std::make_unique<ServerProcess>(dir, "set g_map " + map + "\naddbot\naddbot\n");
        watcher = std::make_unique<ScriptedClient>(server->port());
        ASSERT_TRUE(watcher->connect("watcher")) << map << "\n" << server->log();
        VarStore none;
        none.set("arg", "");
        watcher->send(C2S_SPEC, none);
    }

    // Looks at the newest state: where the bots are, which items went.
    void look() {
        if (!watcher->haveState()) return;
        const GameState& gs = watcher->state();
        for (const int slot : kBotSlots) {
            const PlayerEnt& bot = gs.ent[slot].pl;
            if (bot.type != kEntPlayer || bot.dead) continue;
            const Vec3 p = bot.pos;
            if (!bounds->contains(p) && ++outside <= 3)
                ADD_FAILURE() << map << ": bot " << slot << " at " << p.x << " " << p.y << " "
                              << p.z;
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
};

TEST(BotGames, TwoBotsPlayMinutesOnEveryMapThroughTheServer) {
    std::vector<std::unique_ptr<BotGame>> games;
    for (const Arena& arena : arenas()) {
        games.push_back(std::make_unique<BotGame>());
        games.back()->map = arena.name;
        games.back()->start();
        if (HasFatalFailure()) return;
    }
    for (int round = 0; round < kMinutes * 60 * 10; ++round) {
        for (auto& game : games) {
            game->watcher->sendInput(0);
            game->watcher->pump(25);
            game->look();
        }
    }
    for (auto& game : games) {
        EXPECT_TRUE(game->server->running()) << game->map;
        EXPECT_EQ(game->outside, 0) << game->map;
        EXPECT_GE(game->pickups, 5) << game->map;
        EXPECT_GE(game->frags(kBotNames[0], kBotNames[1]), 1) << game->map;
        EXPECT_GE(game->frags(kBotNames[1], kBotNames[0]), 1) << game->map;
        std::cerr << game->map << ": " << game->pickups << " pickups, frags "
                  << game->frags(kBotNames[0], kBotNames[1]) << " and "
                  << game->frags(kBotNames[1], kBotNames[0]) << "\n";
    }
}

}  // namespace
}  // namespace va::test
