// The networked game rules, one row each: RULE(type, name, default, help), the type float or
// uint16_t, the default a text (nullptr: none, the rule is left to configuration and the mode
// presets). The rows make the fields of GameVars in this order, the g_ console variables with
// their help, and the loading of the one into the other; nothing else lists the rules.
//
// Adding a rule is adding its row at the end. Its field takes spare bytes of the rules' block, so
// nothing after the block moves. A float must start at a multiple of four bytes: after an odd
// number of uint16_t rows, add a uint16_t row first (or a float before them).
#pragma once

// clang-format off
#define VA_GAME_RULES(RULE)                                                                        \
    RULE(float, g_friction, "8", "How fast a rolling ball slows on the ground.")                   \
    RULE(float, g_groundaccel, "20000", "Acceleration on the ground.")                             \
    RULE(float, g_airaccel, "3500", "Acceleration in the air.")                                    \
    RULE(float, g_weakfactor, "3", "Knockback on a player with little health, as a factor.")       \
    RULE(float, g_selffactor, "2", "Knockback from your own rockets, as a factor.")                \
    RULE(float, g_armorabsorb, "0.6667", "The share of damage armour takes.")                      \
    RULE(uint16_t, g_jumpspeed, "1000", "The upward speed of a jump.")                             \
    RULE(uint16_t, g_maxspeed, "4000", "The fastest a player rolls by its own force.")             \
    RULE(uint16_t, g_gravity, "3000", "Gravity, in units per second squared.")                     \
    RULE(uint16_t, g_physicsmode, nullptr, "Movement rules: 0 the standard ones.")                 \
    RULE(uint16_t, g_player_radius, "200", "A player ball's radius.")                              \
    RULE(uint16_t, g_rail_damage, "75", "Damage of a railgun hit.")                                \
    RULE(uint16_t, g_knockback, "75", "How far hits push players.")                                \
    RULE(uint16_t, g_rocketspeed, "15000", "A rocket's speed.")                                    \
    RULE(uint16_t, g_rocketradius, "1500", "A rocket explosion's radius.")                         \
    RULE(uint16_t, g_rocketdamage, "125", "Damage at a rocket explosion's centre.")                \
    RULE(uint16_t, g_start_health, nullptr, "Health at spawn (set by the mode's preset).")         \
    RULE(uint16_t, g_start_slugs, nullptr, "Railgun slugs at spawn (set by the mode's preset).")   \
    RULE(uint16_t, g_start_rockets, nullptr, "Rockets at spawn (set by the mode's preset).")       \
    RULE(uint16_t, g_start_cells, nullptr,                                                         \
         "Lightning gun cells at spawn (set by the mode's preset).")                               \
    RULE(uint16_t, g_start_armor, "0", "Armour at spawn.")                                         \
    RULE(uint16_t, g_itemradius, "512", "How near a player must come to pick an item up.")         \
    RULE(uint16_t, g_shaftdamage, "15", "Damage of each lightning gun hit.")                       \
    RULE(uint16_t, g_shaftreload, "32", "Milliseconds between lightning gun hits.")                \
    RULE(uint16_t, g_rocketreload, "750", "Milliseconds between rockets.")                         \
    RULE(uint16_t, g_railreload, "500", "Milliseconds between railgun shots.")                     \
    RULE(uint16_t, g_railtrailtime, "1000", "How long a rail trail shows, in milliseconds.")       \
    RULE(uint16_t, g_shaftrange, "5000", "The lightning gun's reach.")                             \
    RULE(uint16_t, g_healthregen, "5", "Health regained per second.")                              \
    RULE(uint16_t, g_armorregen, "2", "Armour regained per second.")                               \
    RULE(uint16_t, g_mode, "0", "0 free for all, 1 tournament (one against one).")                 \
    RULE(uint16_t, g_fraglimit, "0", "Frags that end a match; 0 for none.")                        \
    RULE(uint16_t, g_timelimit, "10", "Minutes a match lasts; 0 for no limit.")                    \
    RULE(uint16_t, g_fps, "30", "Server frames per second.")                                       \
    RULE(uint16_t, g_ballradiusbig, "256", "The radius of big item balls.")                        \
    RULE(uint16_t, g_ballradiussmall, "128", "The radius of small item balls.")
// clang-format on
