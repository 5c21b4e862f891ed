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

struct FloatVar {
    const char* name;
    float GameVars::*field;
};

struct ShortVar {
    const char* name;
    uint16_t GameVars::*field;
};

// Each conversion writes only its own field, so two lists give the same state as any one order.
const FloatVar kFloatVars[] = {
    {"g_friction", &GameVars::g_friction},     {"g_groundaccel", &GameVars::g_groundaccel},
    {"g_airaccel", &GameVars::g_airaccel},     {"g_weakfactor", &GameVars::g_weakfactor},
    {"g_selffactor", &GameVars::g_selffactor}, {"g_armorabsorb", &GameVars::g_armorabsorb},
};

const ShortVar kShortVars[] = {
    {"g_jumpspeed", &GameVars::g_jumpspeed},
    {"g_maxspeed", &GameVars::g_maxspeed},
    {"g_gravity", &GameVars::g_gravity},
    {"g_physicsmode", &GameVars::g_physicsmode},
    {"g_player_radius", &GameVars::g_player_radius},
    {"g_rail_damage", &GameVars::g_rail_damage},
    {"g_knockback", &GameVars::g_knockback},
    {"g_rocketspeed", &GameVars::g_rocketspeed},
    {"g_rocketradius", &GameVars::g_rocketradius},
    {"g_rocketdamage", &GameVars::g_rocketdamage},
    {"g_start_health", &GameVars::g_start_health},
    {"g_start_slugs", &GameVars::g_start_slugs},
    {"g_start_rockets", &GameVars::g_start_rockets},
    {"g_start_cells", &GameVars::g_start_cells},
    {"g_start_armor", &GameVars::g_start_armor},
    {"g_itemradius", &GameVars::g_itemradius},
    {"g_shaftdamage", &GameVars::g_shaftdamage},
    {"g_shaftreload", &GameVars::g_shaftreload},
    {"g_railreload", &GameVars::g_railreload},
    {"g_rocketreload", &GameVars::g_rocketreload},
    {"g_railtrailtime", &GameVars::g_railtrailtime},
    {"g_shaftrange", &GameVars::g_shaftrange},
    {"g_healthregen", &GameVars::g_healthregen},
    {"g_armorregen", &GameVars::g_armorregen},
    {"g_mode", &GameVars::g_mode},
    {"g_fraglimit", &GameVars::g_fraglimit},
    {"g_timelimit", &GameVars::g_timelimit},
    {"g_fps", &GameVars::g_fps},
    {"g_ballradiusbig", &GameVars::g_ballradiusbig},
    {"g_ballradiussmall", &GameVars::g_ballradiussmall},
};

struct Default {
    const char* name;
    double value;
};

// Registration order and defaults. g_physicsmode and g_start_health, _slugs, _rockets, _cells
// are left to configuration and the presets.
const Default kDefaults[] = {
    {"g_friction", 8},        {"g_groundaccel", 20000}, {"g_airaccel", 3500},
    {"g_weakfactor", 3},      {"g_selffactor", 2},      {"g_armorabsorb", 0.6667},
    {"g_jumpspeed", 1000},    {"g_maxspeed", 4000},     {"g_gravity", 3000},
    {"g_player_radius", 200}, {"g_rail_damage", 75},    {"g_knockback", 75},
    {"g_rocketspeed", 15000}, {"g_rocketradius", 1500}, {"g_rocketdamage", 125},
    {"g_start_armor", 0},     {"g_itemradius", 512},    {"g_shaftdamage", 15},
    {"g_shaftreload", 32},    {"g_rocketreload", 750},  {"g_railreload", 500},
    {"g_railtrailtime", 1000}, {"g_shaftrange", 5000},  {"g_healthregen", 5},
    {"g_armorregen", 2},      {"g_mode", 0},            {"g_fraglimit", 0},
    {"g_timelimit", 10},      {"g_fps", 30},            {"g_ballradiusbig", 256},
    {"g_ballradiussmall", 128},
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

const std::vector<std::string>& gameVarNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const FloatVar& v : kFloatVars) all.push_back(v.name);
        for (const ShortVar& v : kShortVars) all.push_back(v.name);
        return all;
    }();
    return names;
}

void registerGameVars(VarStore& vars) {
    for (const Default& d : kDefaults)
        if (!vars.exists(d.name)) vars.setFloat(d.name, d.value);  // a given value wins
    vars.set("mode_1v1", kMode1v1Preset);
    vars.set("mode_ffa", kModeFfaPreset);
}

void load_game_vars(const VarStore& vars, GameState& gs) {
    for (const FloatVar& v : kFloatVars)
        gs.vars.*v.field = float(parseFloatPrefix(vars.get(v.name)));
    for (const ShortVar& v : kShortVars)
        gs.vars.*v.field = lowSixteenBits(parseFloatPrefix(vars.get(v.name)));
}

}  // namespace va
