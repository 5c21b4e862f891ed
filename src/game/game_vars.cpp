#include "game/game_vars.h"

#include "console/number_text.h"
#include "console/var_store.h"
#include "game/game_state.h"

#include <cmath>
#include <cstdint>

namespace va {

const char* const kModeFfaPreset =
    "set g_start_health 100;set g_start_armor 50;set g_start_slugs 20;set g_start_rockets 40;"
    "set g_start_cells 160";
const char* const kMode1v1Preset =
    "set g_start_health 100;set g_start_armor 0;set g_start_slugs 1;set g_start_rockets 2;"
    "set g_start_cells 8";

namespace {

constexpr std::optional<double> kPreset = std::nullopt;  // left to configuration and the presets

// One row per variable: its field in the state's GameVars block, its default, its help. Each
// conversion writes only its own field, so the order of loading does not matter.
const GameVarRow kRows[] = {
    {"g_friction", &GameVars::g_friction, nullptr, 8,
     "How fast a rolling ball slows on the ground."},
    {"g_groundaccel", &GameVars::g_groundaccel, nullptr, 20000, "Acceleration on the ground."},
    {"g_airaccel", &GameVars::g_airaccel, nullptr, 3500, "Acceleration in the air."},
    {"g_weakfactor", &GameVars::g_weakfactor, nullptr, 3,
     "Knockback on a player with little health, as a factor."},
    {"g_selffactor", &GameVars::g_selffactor, nullptr, 2,
     "Knockback from your own rockets, as a factor."},
    {"g_armorabsorb", &GameVars::g_armorabsorb, nullptr, 0.6667,
     "The share of damage armour takes."},
    {"g_jumpspeed", nullptr, &GameVars::g_jumpspeed, 1000, "The upward speed of a jump."},
    {"g_maxspeed", nullptr, &GameVars::g_maxspeed, 4000,
     "The fastest a player rolls by its own force."},
    {"g_gravity", nullptr, &GameVars::g_gravity, 3000, "Gravity, in units per second squared."},
    {"g_physicsmode", nullptr, &GameVars::g_physicsmode, kPreset,
     "Movement rules: 0 the standard ones."},
    {"g_player_radius", nullptr, &GameVars::g_player_radius, 200, "A player ball's radius."},
    {"g_rail_damage", nullptr, &GameVars::g_rail_damage, 75, "Damage of a railgun hit."},
    {"g_knockback", nullptr, &GameVars::g_knockback, 75, "How far hits push players."},
    {"g_rocketspeed", nullptr, &GameVars::g_rocketspeed, 15000, "A rocket's speed."},
    {"g_rocketradius", nullptr, &GameVars::g_rocketradius, 1500, "A rocket explosion's radius."},
    {"g_rocketdamage", nullptr, &GameVars::g_rocketdamage, 125,
     "Damage at a rocket explosion's centre."},
    {"g_start_health", nullptr, &GameVars::g_start_health, kPreset,
     "Health at spawn (set by the mode's preset)."},
    {"g_start_slugs", nullptr, &GameVars::g_start_slugs, kPreset,
     "Railgun slugs at spawn (set by the mode's preset)."},
    {"g_start_rockets", nullptr, &GameVars::g_start_rockets, kPreset,
     "Rockets at spawn (set by the mode's preset)."},
    {"g_start_cells", nullptr, &GameVars::g_start_cells, kPreset,
     "Lightning gun cells at spawn (set by the mode's preset)."},
    {"g_start_armor", nullptr, &GameVars::g_start_armor, 0, "Armour at spawn."},
    {"g_itemradius", nullptr, &GameVars::g_itemradius, 512,
     "How near a player must come to pick an item up."},
    {"g_shaftdamage", nullptr, &GameVars::g_shaftdamage, 15, "Damage of each lightning gun hit."},
    {"g_shaftreload", nullptr, &GameVars::g_shaftreload, 32,
     "Milliseconds between lightning gun hits."},
    {"g_railreload", nullptr, &GameVars::g_railreload, 500, "Milliseconds between railgun shots."},
    {"g_rocketreload", nullptr, &GameVars::g_rocketreload, 750, "Milliseconds between rockets."},
    {"g_railtrailtime", nullptr, &GameVars::g_railtrailtime, 1000,
     "How long a rail trail shows, in milliseconds."},
    {"g_shaftrange", nullptr, &GameVars::g_shaftrange, 5000, "The lightning gun's reach."},
    {"g_healthregen", nullptr, &GameVars::g_healthregen, 5, "Health regained per second."},
    {"g_armorregen", nullptr, &GameVars::g_armorregen, 2, "Armour regained per second."},
    {"g_mode", nullptr, &GameVars::g_mode, 0, "0 free for all, 1 tournament (one against one)."},
    {"g_fraglimit", nullptr, &GameVars::g_fraglimit, 0, "Frags that end a match; 0 for none."},
    {"g_timelimit", nullptr, &GameVars::g_timelimit, 10, "Minutes a match lasts; 0 for no limit."},
    {"g_fps", nullptr, &GameVars::g_fps, 30, "Server frames per second."},
    {"g_ballradiusbig", nullptr, &GameVars::g_ballradiusbig, 256, "The radius of big item balls."},
    {"g_ballradiussmall", nullptr, &GameVars::g_ballradiussmall, 128,
     "The radius of small item balls."},
};

// Truncated towards zero, then the low 16 bits (-1 gives 65535). Works on the double itself so
// that huge values keep well-defined low bits.
uint16_t lowSixteenBits(double value) {
    if (!std::isfinite(value)) return 0;
    double wrapped = std::fmod(std::trunc(value), 65536.0);
    if (wrapped < 0) wrapped += 65536.0;
    return uint16_t(wrapped);
}

}  // namespace

std::span<const GameVarRow> gameVarRows() { return kRows; }

const std::vector<std::string>& gameVarNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const GameVarRow& row : kRows) all.push_back(row.name);
        return all;
    }();
    return names;
}

void registerGameVars(VarStore& vars) {
    for (const GameVarRow& row : kRows)
        if (row.value && !vars.exists(row.name))
            vars.setFloat(row.name, *row.value);  // a given value wins
    vars.set("mode_1v1", kMode1v1Preset);
    vars.set("mode_ffa", kModeFfaPreset);
}

void load_game_vars(const VarStore& vars, GameState& gs) {
    for (const GameVarRow& row : kRows) {
        const double value = parseFloatPrefix(vars.get(row.name));
        if (row.asFloat)
            gs.vars.*row.asFloat = float(value);
        else
            gs.vars.*row.asShort = lowSixteenBits(value);
    }
}

}  // namespace va
