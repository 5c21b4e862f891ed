// A game on a fixture map: the server's defaults (registered game variables and the
// free-for-all preset), a zeroed state, and helpers to add players, hold inputs and step.
#pragma once

#include "support/map_builder.h"

#include "console/builtins.h"
#include "console/console.h"
#include "console/var_store.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/game_vars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace va::test {

class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        std::memset(&gs, 0, sizeof gs);
        con.setVariables(&vars);
        registerSharedBuiltins(con);
        registerGameVars(vars);
        con.execute("do mode_ffa", true);
        load_game_vars(vars, gs);
        game = createGame(&messages);
    }

    // Loads the map and resets the map's entities, as the server does after a map change.
    void useMap(const MapBuilder& map) {
        world = map.load();
        ASSERT_NE(world, nullptr) << map.text();
        game->event(gs, *world, 1, 0, 0, 0, nullptr);
    }

    void setVar(const std::string& name, const std::string& value) {
        vars.set(name, value);
        load_game_vars(vars, gs);
    }

    PlayerEnt& player(int id) { return gs.ent[id].pl; }

    void addPlayer(int id, const std::string& name, Vec3 at) {
        std::strncpy(gs.player[id].name, name.c_str(), sizeof gs.player[id].name - 1);
        ASSERT_TRUE(game->create_player(gs, *world, id)) << game->errorText();
        place(id, at);
    }

    // A player named p<id + 1> standing still at `at`, past its spawn's angle lock.
    void standingPlayer(int id, Vec3 at) {
        addPlayer(id, "p" + std::to_string(id + 1), at);
        step(33, 3);
        place(id, at);
    }

    void place(int id, Vec3 at, Vec3 vel = {}) {
        player(id).pos = player(id).prev_pos = at;
        player(id).vel = vel;
    }

    void hold(int id, uint32_t flags, uint16_t yaw = 0, int16_t pitch = 0) {
        gs.input[id].flags = flags;
        gs.input[id].yaw = yaw;
        gs.input[id].pitch = pitch;
    }

    void step(uint32_t ms = 33, int times = 1) {
        for (int i = 0; i < times; ++i) game->advance(gs, *world, ms);
    }

    int countEvents(uint32_t code) const {
        int n = 0;
        for (const gent_t& e : gs.ent) n += e.head.type == kEntEvent && e.ev.code == code;
        return n;
    }

    int countType(uint16_t type) const {
        int n = 0;
        for (const gent_t& e : gs.ent) n += e.head.type == type;
        return n;
    }

    // Damage as the rules deal it.
    void hurt(int attacker, int victim, uint16_t amount, uint16_t kind, bool knockback, Vec3 dir) {
        damage_t d{};
        d.amount = amount;
        d.kind = kind;
        d.knockback = knockback;
        d.dir = dir;
        game->event(gs, *world, 8, attacker, victim, 0, &d);
    }

    VarStore vars;
    Console con{256};
    GameState gs;
    std::ostringstream messages;
    std::unique_ptr<Game> game;
    std::unique_ptr<World> world;
};

constexpr float kRadius = 200.0f;          // the default g_player_radius
constexpr float kFloorY = kRadius + 1.0f;  // a ball resting on a floor at height 0

// A 8192-wide room with a flat floor at y = 0, spawns well apart.
inline MapBuilder flatRoom() {
    MapBuilder map;
    map.room({-4096, 0, -4096}, {4096, 4096, 4096});
    map.spawn({-2000, 200, -2000}).spawn({2000, 200, 2000});
    return map;
}

constexpr uint16_t kYawEast = 16384;  // a quarter turn: looking along +x

}  // namespace va::test
