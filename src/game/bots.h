// Computer players. A bot is an ordinary player slot (6 or 7) whose input command the server
// writes once per frame, before the simulation step; everything else is the normal rules.
#pragma once

#include <cstdint>
#include <ostream>

namespace va {

class World;
struct GameState;

constexpr int kFirstBotSlot = 6;
constexpr int kMaxBots = 2;

// What a bot remembers between frames (kept by the server, outside the game state).
struct BotMemory {
    int move_timer = 0;  // frames until the next change of walking direction
    int burst = 0;       // remaining frames of a lightning burst
};

// The skills a player picks for the bots, by the error of their aim (bot_inacc); 0 aims true.
struct BotSkill {
    const char* name;
    int inaccuracy;
};
inline constexpr BotSkill kBotSkills[] = {{"easy", 500}, {"medium", 350}, {"hard", 200}};

struct BotIdentity {
    const char* name;
    uint8_t body[3], eye[3];
};
const BotIdentity& botIdentity(int slot);  // slot 6 or 7

// Targets the nearest player, picks a weapon by distance and sight, aims with up to
// `inaccuracy` world units of error per axis, wanders towards open space, jumps now and then and
// is always ready. debugLog, when given, receives the bot's reasoning.
void bot_think(GameState& gs, const World& world, int slot, BotMemory& memory, float inaccuracy,
               std::ostream* debugLog);

}  // namespace va
