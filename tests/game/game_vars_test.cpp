/*
 * Checks that the game variables and the free-for-all preset load into gs.vars with their
 * defaults, and that the 1v1 preset changes the starting stock. It also covers registration, which
 * keeps values set earlier but replaces the presets and supplies help lines. The rest checks that
 * loading leaves the block's spare bytes zero and how text converts to 16-bit fields.
 */
#include "game_fixture.h"

namespace va::test {
namespace {

class GameVarsTest : public GameFixture {};

TEST_F(GameVarsTest, DefaultsAndThePresetLoadIntoTheState) {
    const GameVars& v = gs.vars;
    EXPECT_EQ(v.g_friction, 8.0f);
    EXPECT_EQ(v.g_armorabsorb, 0.6667f);
    EXPECT_EQ(v.g_player_radius, 200);
    EXPECT_EQ(v.g_fps, 30);
    // The field stays at the fixture's memset zero because no variable of that name is registered.
    EXPECT_EQ(v.g_physicsmode, 0);  // never set
    EXPECT_FALSE(vars.exists("g_physicsmode"));
    EXPECT_EQ(v.g_start_health, 100);
    EXPECT_EQ(v.g_start_armor, 50);
    EXPECT_EQ(v.g_start_cells, 160);
    EXPECT_EQ(vars.get("g_armorabsorb"), "0.6667");
    // Running the preset only changes the store; the state sees it after load_game_vars.
    con.execute("do mode_1v1", true);
    load_game_vars(vars, gs);
    EXPECT_EQ(gs.vars.g_start_armor, 0);
    EXPECT_EQ(gs.vars.g_start_rockets, 2);
}

// Values given before registration (the command line) stay; the rest get their defaults.
TEST_F(GameVarsTest, RegistrationKeepsEarlierValues) {
    VarStore store;
    store.set("g_fps", "99");
    store.set("g_start_health", "7");
    registerGameVars(store);
    EXPECT_EQ(store.get("g_fps"), "99");
    EXPECT_EQ(store.get("g_start_health"), "7");
    EXPECT_EQ(store.get("g_mode"), "0");
}

// The presets are the game's own: a value given earlier does not replace them.
TEST_F(GameVarsTest, RegistrationSetsThePresetsAndTheirHelp) {
    VarStore store;
    store.set("mode_ffa", "set g_start_health 1");
    GameVarTable table;
    table.registerAll(store);
    // The preset set before registration is overwritten, unlike plain variables.
    EXPECT_EQ(store.get("mode_ffa"), kModeFfaPreset);
    EXPECT_EQ(store.get("mode_1v1"), kMode1v1Preset);
    HelpTable help;
    table.addHelp(help);
    const auto linesOf = [&](const std::string& name) {
        for (const HelpEntry& entry : help)
            if (entry.name == name) return entry.lines;
        return std::vector<std::string>{};
    };
    EXPECT_EQ(
        linesOf("g_gravity"),
        (std::vector<std::string>{"Gravity, in units per second squared.", "Default: \"3000\""}));
    EXPECT_EQ(linesOf("g_start_cells"),
              (std::vector<std::string>{"Lightning gun cells at spawn (set by the mode's preset).",
                                        "Default: set by the mode's preset"}));
    EXPECT_EQ(linesOf("mode_ffa").back(), std::string("Default: \"") + kModeFfaPreset + "\"");
}

// Loading writes the rules' fields and nothing of the block's spare bytes.
TEST_F(GameVarsTest, TheSpareBytesOfTheRulesBlockStayZero) {
    GameState state{};
    load_game_vars(vars, state);
    EXPECT_EQ(state.vars.g_gravity, 3000);
    for (const uint8_t byte : state.vars.spare) EXPECT_EQ(byte, 0);
    // The spare array fills the fixed-size block after the rule fields.
    EXPECT_EQ(sizeof state.vars.spare, kGameVarsSize - kGameRuleBytes);
}

// Text is read as a number, truncated toward zero, and kept modulo 65536. For example "-1" gives
// 65535, "1e5" gives 100000 - 65536 = 34464, leading spaces and trailing words are ignored, and
// unreadable or huge values give 0.
TEST_F(GameVarsTest, ConversionsTruncateAndKeepTheLowSixteenBits) {
    const struct {
        const char* text;
        uint16_t expected;
    } cases[] = {
        {"2.9", 2}, {"-1", 65535}, {"65536", 0},   {"65537", 1}, {"abc", 0},
        {"", 0},    {"-0.5", 0},   {"1e5", 34464}, {"1e300", 0}, {" 40 units", 40},
    };
    for (const auto& c : cases) {
        setVar("g_fps", c.text);
        EXPECT_EQ(gs.vars.g_fps, c.expected) << c.text;
    }
    // Float fields also stop reading at the first non-numeric character.
    setVar("g_friction", "2.5x");
    EXPECT_EQ(gs.vars.g_friction, 2.5f);
}

}  // namespace
}  // namespace va::test
