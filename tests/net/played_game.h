// Successive game states of a real game: 8 players running, turning, jumping and firing in a
// room with pillars, stepped by the game rules one 33 ms server frame at a time, with inputs and
// acknowledgements as the server stores them. For the snapshot tests and benchmark.
#pragma once

#include "support/map_builder.h"

#include "console/var_store.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/game_vars.h"
#include "game/random.h"
#include "net/snapshot.h"

#include <cstring>
#include <memory>
#include <sstream>

namespace va::test {

class PlayedGame {
public:
    explicit PlayedGame(uint32_t seed = 1) : m_random(seed) {
        MapBuilder map;
        map.room({-6000, 0, -6000}, {6000, 4000, 6000});
        for (int i = 0; i < 4; ++i)
            map.pillar({-3000.0f + 2000 * i, 0, -500}, {-2600.0f + 2000 * i, 1500, -100});
        for (int i = 0; i < 8; ++i)
            map.spawn({-4500.0f + 1200 * i, 201, 3000.0f - 800 * (i % 3)}, float(i * 45));
        for (int i = 0; i < 6; ++i)
            map.item("item_ammo_cells", {-2500.0f + 1000 * i, 201, 1500}, 10000, 20);
        m_world = map.load();

        VarStore vars;
        registerGameVars(vars);
        // The free-for-all start values.
        for (const auto& [name, value] : {std::pair{"g_start_health", "100"},
                                          {"g_start_armor", "50"},
                                          {"g_start_slugs", "20"},
                                          {"g_start_rockets", "40"},
                                          {"g_start_cells", "160"}})
            vars.set(name, value);
        std::memset(&m_gs, 0, sizeof m_gs);
        load_game_vars(vars, m_gs);
        m_game = createGame(&m_messages);
        srand(seed);
        m_game->event(m_gs, *m_world, kEvResetMap, 0, 0, 0, nullptr);
        for (int id = 0; id < kMaxPlayers; ++id) {
            std::snprintf(m_gs.player[id].name, sizeof m_gs.player[id].name, "player%d", id);
            m_game->create_player(m_gs, *m_world, id);
        }
        m_gs.gameseq = 1;
        std::memcpy(m_bytes.data(), &m_gs, sizeof m_gs);
    }

    const StateBytes& state() const { return m_bytes; }

    // One server frame: every client sent a few commands since the last one, then the world steps.
    void step() {
        for (int id = 0; id < kMaxPlayers; ++id) {
            InputCmd& cmd = m_gs.input[id];
            if (next() % 10 == 0) cmd.flags = next() & 0x1ff & ~input::kKill;
            cmd.type = 12;
            cmd.yaw = uint16_t(cmd.yaw + next() % 800);
            cmd.pitch = int16_t(int(next() % 2000) - 1000);
            cmd.time = m_gs.game_time - 40;
            cmd.cmdseq += 4;
            cmd.gameseq = m_gs.gameseq - 2;  // the client's ack lags a frame or two
        }
        m_game->advance(m_gs, *m_world, 33);
        ++m_gs.gameseq;
        std::memcpy(m_bytes.data(), &m_gs, sizeof m_gs);
    }

private:
    uint32_t next() {
        m_random = m_random * 1103515245u + 12345u;
        return m_random >> 8;
    }

    std::unique_ptr<World> m_world;
    std::unique_ptr<Game> m_game;
    std::ostringstream m_messages;
    GameState m_gs;
    StateBytes m_bytes{};
    uint32_t m_random;
};

}  // namespace va::test
