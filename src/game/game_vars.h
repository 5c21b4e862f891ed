// The g_ console variables: every tunable rule of the game. The server's store is the master
// copy; load_game_vars copies it into the GameVars block of the state, which travels with every
// snapshot so that client prediction runs with the server's values.
#pragma once

#include "game/game_state.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace va {

class VarStore;

// One g_ variable: the field of the state's GameVars block it loads into (a float, or the low
// 16 bits of its number), its default, and its help.
struct GameVarRow {
    const char* name;
    float GameVars::*asFloat;     // nullptr for a 16-bit field
    uint16_t GameVars::*asShort;  // nullptr for a float field
    std::optional<double> value;  // none: left to configuration and the mode presets
    const char* help;
};
std::span<const GameVarRow> gameVarRows();

extern const char* const kModeFfaPreset;
extern const char* const kMode1v1Preset;

// Declares every g_ variable with its default (a value given earlier wins), then the mode
// presets mode_ffa and mode_1v1. g_physicsmode and the start values that only the presets set are
// not created here.
void registerGameVars(VarStore& vars);

// The names load_game_vars reads (the server watches them for changes).
const std::vector<std::string>& gameVarNames();

// Text -> double -> float for the float fields; truncated towards zero, low 16 bits for the rest.
// A variable that does not exist loads as 0.
void load_game_vars(const VarStore& vars, GameState& gs);

}  // namespace va
