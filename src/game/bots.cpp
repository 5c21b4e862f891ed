/*
 * Writes one bot's input command for a frame from the game state and the world. fight picks the
 * nearest player, a weapon and an aim and sets the fire bits, wander sets the move bits, and
 * bot_think adds jump and ready. BotMemory carries the lightning burst and the walking timer
 * between frames, and bot_think clears the burst when there is nobody to shoot at. Several choices
 * draw on rand(), so one state can give different commands.
 */
#include "game/bots.h"

#include "game/angles.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/world_access.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace va {
namespace {

constexpr uint32_t kFireBits = input::kFireRail | input::kFireRocket | input::kFireShaft;
constexpr uint32_t kMoveBits = input::kForward | input::kBack | input::kLeft | input::kRight;
constexpr float kAngleUnitsPerRadian = 10430.21875f;  // 65535 / 2 pi in single precision

enum Weapon { kRail = 1, kRocket = 2, kShaft = 3 };

// The eight walking directions, clockwise from forward.
constexpr uint32_t kMovePatterns[8] = {
    input::kForward, input::kForward | input::kRight, input::kRight, input::kBack | input::kRight,
    input::kBack,    input::kBack | input::kLeft,     input::kLeft,  input::kForward | input::kLeft,
};

const BotIdentity kBots[kMaxBots] = {
    {"n1ghtj4r", {255, 0, 0}, {255, 255, 0}},
    {"the fox", {255, 255, 0}, {255, 0, 0}},
};

// Only entities of type player count, so spectators are never targeted; distance is written only
// when a target is found, and on a tie the lower slot stays.
int nearestPlayer(const GameState& gs, int slot, float& distance) {
    int target = -1;
    for (int j = 0; j < kMaxPlayers; ++j) {
        if (j == slot || gs.ent[j].head.type != kEntPlayer) continue;
        const float d = length(gs.ent[j].pl.pos - gs.ent[slot].pl.pos);
        if (target < 0 || d < distance) {
            target = j;
            distance = d;
        }
    }
    return target;
}

Weapon chooseWeapon(const GameState& gs, const BotMemory& memory, float distance, bool seeTarget,
                    bool seeLead) {
    // An unfinished burst keeps the shaft. Beyond shaft range: with both points in sight, rocket
    // unless rand() % 3 is 0; with only the target in sight, a coin toss between rail and rocket;
    // with only the lead point in sight, rocket. Within range, r of 0 or 1 gives shaft, 2 or 3
    // rocket, and 4 rail.
    if (memory.burst >= 1) return kShaft;
    if (distance > float(gs.vars.g_shaftrange)) {
        if (seeTarget && seeLead) return rand() % 3 != 0 ? kRocket : kRail;
        if (seeTarget) return (rand() & 1) ? kRail : kRocket;
        return kRocket;
    }
    const int r = rand() % 5;
    return r <= 1 ? kShaft : r <= 3 ? kRocket : kRail;
}

// The low 16 bits of floor(value), as the angle fields take it.
uint16_t angleBits(float value) {
    const float whole = std::floor(value);
    // For example, -1.5 floors to -2, whose low 16 bits are 65534.
    return uint16_t(int32_t(whole));
}

void aim(InputCmd& cmd, Vec3 a, float inaccuracy) {
    // Each axis of the aim vector gets a random offset scaled by inaccuracy before the angles are
    // taken.
    a.x += (2.0f * float(rand()) / 32767.0f - 1.0f) * inaccuracy;
    a.y += (2.0f * float(rand()) / 32767.0f - 1.0f) * inaccuracy;
    a.z += (2.0f * float(rand()) / 32767.0f - 1.0f) * inaccuracy;
    const float pi = std::numbers::pi_v<float>;
    // Aiming along -z gives yaw 0 and along +x about 16383, which matches the forward vector that
    // wander builds from yaw; aiming straight up gives pitch -16384.
    cmd.yaw = angleBits((pi - std::atan2(a.x, a.z)) * kAngleUnitsPerRadian);
    cmd.pitch = int16_t(
        angleBits(-std::atan2(a.y, std::sqrt(a.x * a.x + a.z * a.z)) * kAngleUnitsPerRadian));
}

// Fights the nearest player it can see; returns false when there is nobody to shoot at.
bool fight(GameState& gs, const World& world, int slot, BotMemory& memory, float inaccuracy,
           std::ostream* log) {
    InputCmd& cmd = gs.input[slot];
    const Vec3 pos = gs.ent[slot].pl.pos;
    float distance = 0.0f;
    const int target = nearestPlayer(gs, slot, distance);
    if (target < 0) return false;
    const PlayerEnt& t = gs.ent[target].pl;
    // The lead time is distance over rocket speed, with a small floor: at distance 7500 and speed
    // 15000, the target is led by half its velocity.
    const float lead = std::max(distance / float(gs.vars.g_rocketspeed), 0.00001f);
    const Vec3 leadPoint = t.pos + t.vel * lead;
    if (log)
        *log << "dm:" << distance << "\nrs:" << gs.vars.g_rocketspeed << "\ntt:" << lead
             << "\npp:" << leadPoint.x << ' ' << leadPoint.y << ' ' << leadPoint.z << std::endl;
    Hit wall;
    const bool seeTarget = !worldq::traceRay(world, pos, t.pos - pos, 1.0f, wall);
    const bool seeLead = !worldq::traceRay(world, pos, leadPoint - pos, 1.0f, wall);
    if (!seeTarget && !seeLead) return false;

    const Weapon weapon = chooseWeapon(gs, memory, distance, seeTarget, seeLead);
    if (log) *log << "wep:" << int(weapon) << std::endl;
    const uint32_t bits[] = {0, input::kFireRail, input::kFireRocket, input::kFireShaft};
    // Only the fire bits change; bits is indexed by the weapon's value, 1 to 3.
    cmd.flags = (cmd.flags & ~kFireBits) | bits[weapon];
    if (weapon == kShaft) {
        if (log) *log << "firing shaft" << std::endl;
        // A new burst lasts 10 to 19 further frames. Each later shaft frame counts it down, and at
        // 0 chooseWeapon picks freely again.
        if (memory.burst < 1)
            memory.burst = rand() % 10 + 10;
        else
            memory.burst -= 1;
    }
    // Rockets aim at the lead point; rail and shaft aim at where the target is now.
    aim(cmd, (weapon == kRocket ? leadPoint : t.pos) - pos, inaccuracy);
    return true;
}

// Every 10 to 39 frames: towards the most open of the eight directions, or anywhere.
void wander(GameState& gs, const World& world, int slot, BotMemory& memory, std::ostream* log) {
    InputCmd& cmd = gs.input[slot];
    if (memory.move_timer > 0) {
        --memory.move_timer;
        return;
    }
    const Vec3 pos = gs.ent[slot].pl.pos;
    const float sy = angleSin(cmd.yaw), cy = angleCos(cmd.yaw);
    const Vec3 forward{sy, 0.0f, -cy}, right{cy, 0.0f, sy};
    int best = -1;
    float bestT = -std::numeric_limits<float>::max();
    for (int k = 0; k < 8; ++k) {
        const uint32_t keys = kMovePatterns[k];
        const float f = float((keys & input::kForward) != 0) - float((keys & input::kBack) != 0);
        const float s = float((keys & input::kRight) != 0) - float((keys & input::kLeft) != 0);
        Hit hit;
        // A direction whose ray hits nothing is never chosen here. Among the rest, the largest
        // hit.t wins, but each candidate is skipped when rand() % 3 is 0.
        if (worldq::traceRay(world, pos, forward * f + right * s, 100000.0f, hit) &&
            hit.t > bestT && rand() % 3 != 0) {
            best = k;
            bestT = hit.t;
        }
    }
    if (log) *log << "imax:" << best << "\ndmax:" << bestT << std::endl;
    int k = best;
    // With no candidate, or on a coin toss, any of the eight directions is taken.
    if (best < 0 || (rand() & 1)) k = rand() % 8;
    cmd.flags = (cmd.flags & ~kMoveBits) | kMovePatterns[k];
    memory.move_timer = rand() % 30 + 10;
}

}  // namespace

// Slot kFirstBotSlot gets the first identity, and every other slot gets the second.
const BotIdentity& botIdentity(int slot) { return kBots[slot == kFirstBotSlot ? 0 : 1]; }

void bot_think(GameState& gs, const World& world, int slot, BotMemory& memory, float inaccuracy,
               std::ostream* debugLog) {
    InputCmd& cmd = gs.input[slot];
    cmd.time = gs.game_time;
    if (!fight(gs, world, slot, memory, inaccuracy, debugLog)) {
        cmd.flags &= ~kFireBits;
        memory.burst = 0;
    }
    wander(gs, world, slot, memory, debugLog);
    // Jump is set when rand() % 40 is 0 and cleared otherwise, so it is never held across frames.
    if (rand() % 40 == 0)
        cmd.flags |= input::kJump;
    else
        cmd.flags &= ~input::kJump;
    cmd.flags |= input::kReady;
}

}  // namespace va
