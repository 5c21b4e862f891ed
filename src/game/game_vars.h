// The g_ console variables: every tunable rule of the game, one row each in game_rule_rows.h. The
// server's store is the master copy; load_game_vars copies it into the GameVars block of the
// state, which travels with every snapshot so that client prediction runs with the server's
// values.
#pragma once

#include "console/var_table.h"
#include "game/game_state.h"

namespace va {

class VarStore;

extern const char* const kModeFfaPreset;
extern const char* const kMode1v1Preset;

// The g_ rows and the mode presets mode_ffa and mode_1v1, for an application to register.
class GameVarTable {
public:
    // listener, when given, hears every change of a g_ variable.
    explicit GameVarTable(VarListener* listener = nullptr);
    // Every g_ variable gets its default unless it has a value already (a value given earlier
    // wins); g_physicsmode and the start values that only the presets set are not created here
    // (a listener is attached to them all the same, which makes them, empty). The presets are
    // set to their command strings whatever they held.
    void registerAll(VarStore& vars);
    void addHelp(HelpTable& help) const;

private:
    VarTable m_rules;
    VarTable m_presets;
    const TextVar& m_mode1v1 = m_presets.add<TextVar>(
        {"mode_1v1", kMode1v1Preset, 0, "The tournament's start equipment: do mode_1v1 sets it."});
    const TextVar& m_modeFfa = m_presets.add<TextVar>(
        {"mode_ffa", kModeFfaPreset, 0, "Free for all's start equipment: do mode_ffa sets it."});
};

// A GameVarTable's registration, for a store nothing listens to.
void registerGameVars(VarStore& vars);

// Text -> double -> float for the float fields; truncated towards zero, low 16 bits for the rest.
// A variable that does not exist loads as 0.
void load_game_vars(const VarStore& vars, GameState& gs);

}  // namespace va
