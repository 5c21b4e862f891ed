// tut_trix1 on vamap1: hopping faster than running, climbing the west terrace's wall by wall
// jumps, a rocket jump onto the tower, a dive off it, and the jump pad steered onto the east
// terrace instead of the tower.
#include "demogen/tutorials.h"

#include "game/input_cmd.h"

#include <algorithm>
#include <cmath>

namespace va::demogen {
namespace {

// The pad under the tower; steeredPad launches from it.
const Vec3 kJumpPad{0, 0, 2048};

// Measures a plain run first, then a hopping run back across the same hall, so the two speeds can
// be compared.
void hopping(Director& d) {
    d.say("Tricks on vamap1: ways to move that running alone does not give you. First, speed.");
    d.wait(2500);
    float fastest = 0.0f;
    d.order(kTutor, runTo(onFloor(2300, 0, 1500)));
    d.until(
        [&](const GameState& gs) {
            fastest = std::max(fastest, horizontalSpeed(gs.ent[kTutor].pl));
            return near(kTutor, onFloor(2300, 0, 1500), 150)(gs);
        },
        5000, "running east");
    d.say("Running tops out at about " + hundreds(fastest) + " units a second.");
    d.order(kTutor, lookAt(onFloor(-2300, 0, 1500)));
    d.wait(2500);
    d.say("Hop instead: jump again the moment you land. There is no friction in the air, so "
          "every hop adds speed.");
    // Holding jump with the run order makes the tutor jump again each time it lands.
    d.order(kTutor, runTo(onFloor(-2300, 0, 1500), input::kJump));
    d.until(near(kTutor, onFloor(-2300, 0, 1500), 300), 5000, "hopping west");
    // This is the speed at arrival, not a peak, compared against g_maxspeed.
    d.say("About " + hundreds(horizontalSpeed(d.player(kTutor))) +
          " units a second at the end "
          "of the hall; the limit is " +
          num(d.vars().g_maxspeed) + ".");
    d.order(kTutor, idle());
    d.wait(2500);
}

// Faces away from the wall first, then holds back and jump until it lands at the terrace height of
// 768.
void wallJumps(Director& d) {
    d.say("Wall jumps: in the air with your back to a wall, jump again and you bounce off it "
          "upwards. Hold back and jump to climb.");
    const Vec3 start = onFloor(-2100, 0, 800);
    d.order(kTutor, runTo(start));
    d.until(near(kTutor, start, 150), 3000, "getting to the west terrace's wall");
    d.order(kTutor, hold(yawDegrees(90), 0));
    // The pause lets the tutor's limited turn rate finish facing away before the climb starts.
    d.wait(1500);
    d.order(kTutor, hold(yawDegrees(90), 0, input::kBack | input::kJump));
    d.until(landedOn(d.world(), kTutor, 768), 5000, "climbing onto the west terrace");
    // A hold without inputs stops the jumping once the tutor is on top.
    d.order(kTutor, hold(yawDegrees(90), 0));
    d.say("Up on the terrace, " + num(768) + " units high, without the ramp.");
    d.wait(3000);
}

// The view is pointed straight down before the shared helper fires, so the aim is already set when
// the rocket goes.
void rocketJump(Director& d) {
    const GameVars& v = d.vars();
    const Vec3 start = onFloor(0, 0, 1250);
    d.order(kTutor, runTo(start));
    d.until(near(kTutor, start, 100), 5000, "getting below the tower");
    d.order(kTutor, hold(yawDegrees(0), pitchDegrees(90)));
    d.say("Rocket jump: look straight down, jump and fire. The blast throws you up and hurts you "
          "only " +
          fraction(v.g_selffactor) + " as much as it would hurt others.");
    d.wait(2500);
    // The shared helper returns the health and armour the blast cost, and leaves the tutor
    // steering onto the tower top.
    const int cost = rocketJump(d, yawDegrees(0), onFloor(0, 1536, 0));
    // The helper returns in mid-air, so the landing is waited for here.
    d.until(landedOn(d.world(), kTutor, 1536), 3000, "landing on the tower");
    d.say("On the tower, 1536 high, for " + num(cost) +
          " health and armour; the big armour up "
          "here makes up for it.");
    d.order(kTutor, lookAt(onFloor(0, 0, -3000)));
    d.wait(3000);
}

void dive(Director& d) {
    d.say("A dive: in the air, look down and hold forward, and you fall faster than gravity "
          "alone would pull you.");
    d.wait(2500);
    // With belowY at 1000, the dive can only end on a floor lower than the tower at 1536, and
    // fall.height is measured from where it started.
    const Fall fall = dive(d, yawDegrees(0), 1000.0f);
    // Puts the measured peak next to sqrt(2gh) for the same height.
    d.say("Down at " + hundreds(fall.fastest) +
          " units a second; a plain fall from the tower "
          "reaches about " +
          hundreds(plainFall(d, fall.height)) + ".");
    d.wait(3000);
}

void steeredPad(Director& d) {
    d.say("Jump pads set your speed, but not where you land: steer in the air. This one "
          "goes to the tower; we land on the east terrace.");
    // Circles the tower first so the run to the pad starts from the far side.
    runThrough(d, {onFloor(-1500, 0, -1500), onFloor(-1500, 0, 1200)}, 5000,
               "running round the tower", 400.0f);
    d.order(kTutor, runTo(kJumpPad));
    d.until(launched(kTutor), 4000, "the jump pad");
    // Once launched, steering replaces the run order and heads for the east terrace at 768 instead
    // of the tower.
    d.order(kTutor, steerTo(onFloor(3300, 768, -1000)));
    d.until(landedOn(d.world(), kTutor, 768), 4000, "landing on the east terrace");
    d.order(kTutor, idle());
    d.say("Hops for speed, wall jumps and rocket jumps for height, dives to come down fast: "
          "practise them.");
    d.wait(4000);
}

}  // namespace

void filmTricks1(Director& d) {
    addTutor(d, onFloor(-1000, 0, 1500), yawDegrees(90));
    d.startRecording(kTutor);
    hopping(d);
    wallJumps(d);
    rocketJump(d);
    dive(d);
    steeredPad(d);
}

}  // namespace va::demogen
