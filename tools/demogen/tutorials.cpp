/*
 * Shared helpers that the tutorial films are built from: a table pairing each film with its map,
 * mode and film function, helpers that spawn the tutor and targets, and movement routines that
 * each give the tutor an order and then block in Director::until on a game-state condition.
 * Multi-point runs share one timeout across all their points. The item helpers leave the tutor
 * idle when they return, while rocketJump returns in mid-air with the tutor steering, so its
 * callers add their own landing waits. The remaining functions turn measured numbers into the text
 * of the spoken lines.
 */
#include "demogen/tutorials.h"

#include "game/input_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace va::demogen {
namespace {

// How far the tutor's view turns in a frame: about 250 degrees a second at 30 frames.
constexpr uint16_t kTutorTurn = 1500;

// Body colours for targets, picked by slot modulo three in addTarget: slot 4 gets the green entry,
// slot 6 the orange one.
constexpr Rgb kTargetColours[] = {{255, 140, 0}, {60, 200, 60}, {200, 60, 200}};

// A negative enemy means a plain run; any slot at or above zero makes the tutor fight that player
// on the way.
Order runOrFight(Director& d, Vec3 goal, int enemy) {
    return enemy >= 0 ? runFighting(d.world(), goal, enemy) : runTo(goal);
}

// All points draw on one shared budget rather than each getting timeoutMs: with 8000 ms and a
// first point reached after 3000 ms, the second gets 5000. Once the budget is spent, later points
// get a timeout of 0 instead of an unsigned wrap-around.
void followPoints(Director& d, std::initializer_list<Vec3> points, uint32_t timeoutMs,
                  const std::string& what, float radius,
                  const std::function<Order(Vec3 point)>& orderFor) {
    const uint32_t start = d.elapsed();
    for (const Vec3& point : points) {
        const uint32_t spent = d.elapsed() - start;
        // A fresh order is given per point, so the tutor always heads for the current point, never
        // the final one.
        d.order(kTutor, orderFor(point));
        d.until(near(kTutor, point, radius), timeoutMs > spent ? timeoutMs - spent : 0, what);
    }
}

}  // namespace

// The array is static, so the returned span stays valid after the call.
std::span<const Tutorial> tutorials() {
    static const Tutorial list[] = {
        {"tut_general", "vamap1", "mode_ffa", filmGeneral},
        {"tut_strat1", "vamap1", "mode_ffa", filmStrategy1},
        {"tut_strat2", "vamap2", "mode_ffa", filmStrategy2},
        {"tut_strat3", "vamap3", "mode_1v1", filmStrategy3},
        {"tut_trix1", "vamap1", "mode_ffa", filmTricks1},
        {"tut_trix2", "vamap2", "mode_ffa", filmTricks2},
        {"tut_trix3", "vamap3", "mode_ffa", filmTricks3},
    };
    return list;
}

void addTutor(Director& d, Vec3 at, uint16_t yaw) {
    d.addPlayer(kTutor, "tutor", {40, 110, 255}, {255, 255, 255}, at, yaw, kTutorTurn);
}

void addTarget(Director& d, int slot, const std::string& name, Vec3 at, uint16_t yaw) {
    // Cast to size_t before the modulo; a negative slot would turn into a huge value rather than a
    // negative index.
    const Rgb body = kTargetColours[size_t(slot) % std::size(kTargetColours)];
    d.addPlayer(slot, name, body, {0, 0, 0}, at, yaw);
    // Targets are told to stand idle; they do not move unless ordered otherwise.
    d.order(slot, idle());
}

void runThrough(Director& d, std::initializer_list<Vec3> points, uint32_t timeoutMs,
                const std::string& what, float radius, int enemy) {
    followPoints(d, points, timeoutMs, what, radius,
                 [&](Vec3 point) { return runOrFight(d, point, enemy); });
}

void hopThrough(Director& d, std::initializer_list<Vec3> points, uint32_t timeoutMs,
                const std::string& what) {
    // The radius is fixed at 400 and jump is held on every point, so the tutor hops the whole way.
    followPoints(d, points, timeoutMs, what, 400.0f,
                 [](Vec3 point) { return runTo(point, input::kJump); });
}

void take(Director& d, Vec3 item, uint32_t timeoutMs, const std::string& what, int enemy) {
    d.order(kTutor, runOrFight(d, item, enemy));
    d.until(took(kTutor, item), timeoutMs, what);
    // Idling after the pickup stops the tutor from running past the item's spot.
    d.order(kTutor, idle());
}

bool takeUnlessGone(Director& d, Vec3 item, uint32_t timeoutMs, const std::string& what,
                    int enemy) {
    const Condition tutorTook = took(kTutor, item);
    const Condition back = itemBack(item);
    bool tookIt = false;
    d.order(kTutor, runOrFight(d, item, enemy));
    // tutorTook is tested first, so the tutor's own pickup, which also makes the item no longer
    // back, is recorded as success. The wait ends early as soon as anyone else takes the item.
    d.until([&](const GameState& gs) { return (tookIt = tutorTook(gs)) || !back(gs); }, timeoutMs,
            what);
    d.order(kTutor, idle());
    return tookIt;
}

std::string backIn(const Director& d, Vec3 item) {
    // Counts from the current game time, so the same item reads less each time it is asked about.
    return secondsOf(itemNearest(d.state(), item)->respawn_at - d.state().game_time);
}

int rocketJump(Director& d, uint16_t yaw, Vec3 onto) {
    const PlayerEnt& me = d.player(kTutor);
    // me is a reference and is read again after the launch; the cost is the drop in health plus
    // armour between the two reads.
    const int before = me.health + me.armor;
    d.order(kTutor, hold(yaw, pitchDegrees(90), input::kJump | input::kFireRocket));
    d.until(launched(kTutor), 1000, "the rocket jump");
    const int after = me.health + me.armor;
    // Returns still in the air, steering toward onto, so callers wait for the landing themselves.
    d.order(kTutor, steerTo(onto, pitchDegrees(20)));
    return before - after;
}

Fall dive(Director& d, uint16_t yaw, float belowY) {
    Fall fall;
    const float from = d.player(kTutor).pos.y;
    // The condition is built once and reused on every check; it is paired with belowY below.
    const Condition onGround = landedOn(d.world(), kTutor, -100000.0f);
    d.order(kTutor, hold(yaw, pitchDegrees(60), input::kForward));
    d.until(
        [&](const GameState& gs) {
            const PlayerEnt& p = gs.ent[kTutor].pl;
            // Height is the y axis, so the downward speed is -vel.y and the largest one seen is
            // kept.
            fall.fastest = std::max(fall.fastest, -p.vel.y);
            // Being below belowY is needed as well, so landing on a higher floor on the way down
            // does not end the dive.
            return p.pos.y < belowY && onGround(gs);
        },
        4000, "the dive");
    d.order(kTutor, idle());
    fall.height = from - d.player(kTutor).pos.y;
    return fall;
}

float plainFall(const Director& d, float height) {
    // The speed a free fall reaches: v = sqrt(2gh). For example, a gravity of 800 over 1000 units
    // gives about 1265.
    return std::sqrt(2.0f * float(d.vars().g_gravity) * height);
}

// Only x and z count; y is vertical.
float horizontalSpeed(const PlayerEnt& p) { return std::hypot(p.vel.x, p.vel.z); }

std::string num(double value) { return std::to_string(std::lround(value)); }

// Rounds to the nearest hundred with halves going up: 1249 gives 1200 and 1250 gives 1300.
std::string hundreds(float value) { return num(std::round(value / 100.0f) * 100.0f); }

std::string secondsOf(uint32_t ms) {
    char text[32];
    // Whole seconds are printed bare, so 30000 gives "30", while 2500 gives "2.5".
    if (ms % 1000 == 0)
        std::snprintf(text, sizeof text, "%u", ms / 1000);
    else
        std::snprintf(text, sizeof text, "%.1f", double(ms) / 1000.0);
    return text;
}

std::string count(int n, const std::string& thing) {
    // A count of 1 stays singular and any other count takes an s: 1 slug, 0 slugs, 5 rockets.
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string fraction(float divisor) {
    if (divisor == 2.0f) return "half";
    if (divisor == 3.0f) return "a third";
    if (divisor == 4.0f) return "a quarter";
    // Any other divisor is rounded, so 5 gives "1/5".
    return "1/" + num(divisor);
}

}  // namespace va::demogen
