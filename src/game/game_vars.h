// The g_ console variables: every tunable rule of the game. The server's store is the master
// copy; load_game_vars copies it into the GameVars block of the state, which travels with every
// snapshot so that client prediction runs with the server's values.
#pragma once

#include <string>
#include <vector>

namespace va {

class VarStore;
struct GameState;

extern const char* const kModeFfaPreset;
extern const char* const kMode1v1Preset;

// Declares every g_ variable with its default (unconditionally: a value given earlier is
// replaced), then the mode presets mode_ffa and mode_1v1. g_physicsmode and the start values that
// only the presets set are not created here.
void registerGameVars(VarStore& vars);

// The names load_game_vars reads, in its order (the server watches them for changes).
const std::vector<std::string>& gameVarNames();

// Text -> double -> float for the float fields; truncated towards zero, low 16 bits for the rest.
// A variable that does not exist loads as 0.
void load_game_vars(const VarStore& vars, GameState& gs);

}  // namespace va
