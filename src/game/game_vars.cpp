#include "game/game_vars.h"

#include "console/number_text.h"
#include "console/var_store.h"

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

// Truncated towards zero, then the low 16 bits (-1 gives 65535). Works on the double itself so
// that huge values keep well-defined low bits.
uint16_t lowSixteenBits(double value) {
    if (!std::isfinite(value)) return 0;
    double wrapped = std::fmod(std::trunc(value), 65536.0);
    if (wrapped < 0) wrapped += 65536.0;
    return uint16_t(wrapped);
}

void loadRule(const std::string& text, float& field) { field = float(parseFloatPrefix(text)); }
void loadRule(const std::string& text, uint16_t& field) {
    field = lowSixteenBits(parseFloatPrefix(text));
}

// A rule without a default says where its value comes from.
void addRule(VarTable& table, const char* name, const char* value, const char* help) {
    if (value)
        table.add<VarHandle>({name, value, var_flags::kWatched, help});
    else
        table.add<VarHandle>({name, "", var_flags::kWatched | var_flags::kNoDefault, nullptr},
                             std::string(help) + "\nDefault: set by the mode's preset");
}

}  // namespace

GameVarTable::GameVarTable(VarListener* listener) : m_rules(listener) {
#define VA_ADD_RULE(type, name, value, help) addRule(m_rules, #name, value, help);
    VA_GAME_RULES(VA_ADD_RULE)
#undef VA_ADD_RULE
}

void GameVarTable::registerAll(VarStore& vars) {
    m_rules.registerAll(vars);
    m_presets.registerAll(vars);
    m_presets.bindAll(vars);
    m_mode1v1.set(kMode1v1Preset);
    m_modeFfa.set(kModeFfaPreset);
}

void GameVarTable::addHelp(HelpTable& help) const {
    m_rules.addHelp(help);
    m_presets.addHelp(help);
}

void registerGameVars(VarStore& vars) { GameVarTable().registerAll(vars); }

// Each conversion writes only its own field, so the order of loading does not matter.
void load_game_vars(const VarStore& vars, GameState& gs) {
#define VA_LOAD_RULE(type, name, value, help) loadRule(vars.get(#name), gs.vars.name);
    VA_GAME_RULES(VA_LOAD_RULE)
#undef VA_LOAD_RULE
}

}  // namespace va
