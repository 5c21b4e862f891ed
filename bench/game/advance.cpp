// One server step of a busy game: 8 players running, jumping and firing all three weapons, with
// rockets and beams in flight, on a map of more than 2,000 polygons.
#include "support/map_builder.h"

#include "console/var_store.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/game_vars.h"
#include "game/random.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <sstream>

namespace {

using va::Vec3;

// A 32000-unit hall: the floor cut into 40 x 40 tiles, and 100 pillars of five faces each.
va::test::MapBuilder busyHall() {
    va::test::MapBuilder map;
    const float half = 16000.0f, tile = 800.0f;
    map.room({-half, -10, -half}, {half, 8000, half});
    for (int i = 0; i < 40; ++i)
        for (int k = 0; k < 40; ++k)
            map.floor(0, -half + i * tile, -half + k * tile, -half + (i + 1) * tile,
                      -half + (k + 1) * tile);
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 10; ++k) {
            const float x = -13500 + i * 3000.0f, z = -13500 + k * 3000.0f;
            map.pillar({x, 0, z}, {x + 400, 1000.0f + 200 * ((i + k) % 5), z + 400});
        }
    for (int i = 0; i < 8; ++i) map.spawn({-12000 + i * 3000.0f, 201, -12000 + (i % 3) * 1500.0f});
    return map;
}

void BM_AdvanceBusyGame(benchmark::State& state) {
    const auto world = busyHall().load();
    if (!world || world->polygons().size() < 2000) {
        state.SkipWithError("map did not load");
        return;
    }
    va::VarStore vars;
    va::registerGameVars(vars);
    vars.set("g_start_health", "100000");  // nobody dies: the load stays the same
    vars.set("g_start_slugs", "1000");
    vars.set("g_start_rockets", "1000");
    vars.set("g_start_cells", "1000");
    va::GameState gs;
    std::memset(&gs, 0, sizeof gs);
    va::load_game_vars(vars, gs);
    std::ostringstream messages;
    auto game = va::createGame(&messages);
    va::srand(1);
    game->event(gs, *world, va::kEvResetMap, 0, 0, 0, nullptr);
    const uint32_t weapons[] = {va::input::kFireRail, va::input::kFireRocket,
                                va::input::kFireShaft};
    for (int id = 0; id < va::kMaxPlayers; ++id) {
        game->create_player(gs, *world, id);
        va::InputCmd& cmd = gs.input[id];
        cmd.flags = va::input::kForward | va::input::kJump | weapons[id % 3] |
                    (id % 2 ? va::input::kLeft : va::input::kRight);
        cmd.yaw = uint16_t(id * 8191);
        cmd.pitch = int16_t(id % 2 ? 600 : -300);
    }
    for (int i = 0; i < 60; ++i) game->advance(gs, *world, 33);  // rockets and beams in flight
    const va::GameState start = gs;
    int steps = 0;
    for (auto _ : state) {
        if (++steps == 300) {  // keep the players inside the hall
            state.PauseTiming();
            gs = start;
            steps = 0;
            state.ResumeTiming();
        }
        for (int id = 0; id < va::kMaxPlayers; ++id)
            gs.input[id].yaw = uint16_t(gs.input[id].yaw + 300);
        game->advance(gs, *world, 33);
    }
    state.counters["polygons"] = double(world->polygons().size());
}
BENCHMARK(BM_AdvanceBusyGame)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
