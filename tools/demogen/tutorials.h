// The menu's tutorials: each a script filmed on one shipped map. The cast and the narration
// helpers the scripts share are here too.
#pragma once

#include "demogen/director.h"
#include "demogen/orders.h"

#include <initializer_list>
#include <span>
#include <string>

namespace va::demogen {

struct Tutorial {
    const char* name;    // the demo's file name in the game directory
    const char* map;     // the shipped map it plays on
    const char* preset;  // the game mode's preset: "mode_ffa" or "mode_1v1"
    void (*film)(Director& director);
};

// tut_general, tut_strat1 to 3, tut_trix1 to 3.
std::span<const Tutorial> tutorials();

// Every tutorial lasts from kShortestMs to kLongestMs of game time.
constexpr uint32_t kShortestMs = 30000, kLongestMs = 90000;

void filmGeneral(Director& d);    // vamap1: weapons, items, jump pad, teleporters, the pit
void filmStrategy1(Director& d);  // vamap1: routes and item timings
void filmStrategy2(Director& d);  // vamap2: a round of the nine rooms on the armour's clock
void filmStrategy3(Director& d);  // vamap3: a duel against a bot, holding the middle
void filmTricks1(Director& d);    // vamap1: hops, wall jumps, a rocket jump, a dive, a pad
void filmTricks2(Director& d);    // vamap2: rocket jump, pad bounce, dive, rocket boost
void filmTricks3(Director& d);    // vamap3: wall jumps, dive, steered pad, rocket jump, hops

// The cast. The camera follows the tutor, whose view pans instead of jumping.
constexpr int kTutor = 0;
void addTutor(Director& d, Vec3 at, uint16_t yaw);
// Players that stand in for opponents; they do what the script orders.
void addTarget(Director& d, int slot, const std::string& name, Vec3 at, uint16_t yaw);

// The tutor runs through the points in turn (within `radius` of each counts) within timeoutMs;
// with an enemy slot, it fights that player whenever it sees it on the way.
void runThrough(Director& d, std::initializer_list<Vec3> points, uint32_t timeoutMs,
                const std::string& what, float radius = 400.0f, int enemy = -1);
// runThrough, jumping all the way.
void hopThrough(Director& d, std::initializer_list<Vec3> points, uint32_t timeoutMs,
                const std::string& what);
// The tutor runs to the item nearest `item` (fighting as above), takes it and lets go of the
// keys.
void take(Director& d, Vec3 item, uint32_t timeoutMs, const std::string& what, int enemy = -1);

// As take, but when someone else takes the item first (or it is gone already) the tutor stops
// short; true when the tutor took it.
bool takeUnlessGone(Director& d, Vec3 item, uint32_t timeoutMs, const std::string& what,
                    int enemy = -1);

// Seconds until the item nearest `item` comes back, as narration says it.
std::string backIn(const Director& d, Vec3 item);

// A rocket jump where the tutor stands: looking straight down along yaw, jump and fire, then
// steer towards `onto` in the air. Returns the health and armour the blast cost.
int rocketJump(Director& d, uint16_t yaw, Vec3 onto);

// A dive along yaw (forward held, looking down) until the tutor stands on ground below belowY.
struct Fall {
    float fastest = 0.0f;  // the fastest it fell, units a second
    float height = 0.0f;   // how far down it came
};
Fall dive(Director& d, uint16_t yaw, float belowY);
// How fast a plain fall from that height ends: sqrt(2 g h).
float plainFall(const Director& d, float height);

float horizontalSpeed(const PlayerEnt& p);

// Narration helpers: a whole number, and milliseconds as seconds ("1.5", "25").
std::string num(double value);
std::string hundreds(float value);  // rounded to hundreds, for speeds
std::string secondsOf(uint32_t ms);
// "1 slug", "2 slugs".
std::string count(int n, const std::string& thing);
// 1 / divisor in words: "half", "a third", "a quarter", else "1/divisor".
std::string fraction(float divisor);

}  // namespace va::demogen
