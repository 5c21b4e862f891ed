// tut_trix2 on vamap2: a rocket jump onto the hall's tower, a step off it onto a jump pad that
// throws the ball straight back, a dive down from it, a rocket boost that carries the ball up
// the whole west side, and the north-west teleporter's exit speed.
#include "demogen/tutorials.h"

#include "game/input_cmd.h"

#include <algorithm>
#include <cmath>

namespace va::demogen {
namespace {

// The room spacing used in the coordinates below.
constexpr float kC = 4608;  // rooms are this far apart
// The pad 1152 north of the tower, which padBounce drops onto from the tower top.
const Vec3 kNorthPad{0, 0, -1152};
// 900 south of the south-west corner's centre, at that corner's height of 768, where rocketBoost
// starts.
const Vec3 kBoostStart = onFloor(-kC, 768, kC + 900);
const Vec3 kNorthWestTeleporter{-5504, 768, -3840};

// Starts 750 west of the tower. The shared helper fires straight down and then steers onto the
// tower top at 1024.
void rocketJump(Director& d) {
    d.say("Tricks on vamap2. The jump pads take you up to the hall's tower; a rocket jump does "
          "too, from anywhere near it.");
    d.order(kTutor, lookAt(Vec3{0, 1224, 0}));
    d.wait(3500);
    const Vec3 start = onFloor(-750, 0, 0);
    d.order(kTutor, runTo(start));
    d.until(near(kTutor, start, 100), 3000, "getting beside the tower");
    d.order(kTutor, hold(yawDegrees(90), pitchDegrees(90)));
    d.say("Look straight down, jump and fire, and steer onto it in the air.");
    d.wait(2000);
    const int cost = rocketJump(d, yawDegrees(90), onFloor(0, 1024, 0));
    // The helper returns while the tutor is still airborne, so the landing is waited for here.
    d.until(landedOn(d.world(), kTutor, 1024), 3000, "landing on the tower");
    d.say("Up, for " + num(cost) + " health and armour, and the big armour pays it back.");
    d.order(kTutor, lookAt(onFloor(0, 0, -1152)));
    d.wait(3000);
}

void padBounce(Director& d) {
    d.say("A pad sets your velocity, whatever you bring: step off onto the north pad and it "
          "throws you straight back up.");
    d.wait(2000);
    // Steers off the tower and onto the pad. The wait ends when the pad launches the tutor, not
    // when it lands.
    d.order(kTutor, steerTo(kNorthPad, pitchDegrees(30)));
    d.until(launched(kTutor), 3000, "falling onto the north pad");
    // After the launch, steering brings the tutor back onto the tower.
    d.order(kTutor, steerTo(onFloor(0, 1024, 0), pitchDegrees(20)));
    d.until(landedOn(d.world(), kTutor, 1024), 3000, "landing on the tower again");
    d.order(kTutor, lookAt(onFloor(-1500, 0, 1500)));
    d.wait(2500);
}

void dive(Director& d) {
    d.say("Getting down: dive. In the air, look down and hold forward to fall faster.");
    d.wait(2000);
    // With belowY at 500, the dive ends only on a floor lower than that, that is, the hall or a
    // side room, not the tower.
    const Fall fall = dive(d, yawDegrees(225), 500.0f);
    d.say("Down at " + hundreds(fall.fastest) + " units a second, " +
          hundreds(fall.fastest - plainFall(d, fall.height)) +
          " faster than a plain fall. Now "
          "to the south-west corner, through the south room.");
    // The four points share 9000 ms; the route climbs from the hall through the south room to the
    // corner's level of 768.
    runThrough(d,
               {onFloor(-300, 0, 1600), onFloor(0, 384, 3500), onFloor(-1400, 384, kC),
                onFloor(-3400, 768, kC)},
               9000, "running to the south-west corner");
    d.order(kTutor, runTo(kBoostStart));
    d.until(near(kTutor, kBoostStart, 150), 3000, "getting to the corner's south wall");
}

// Expects the tutor at kBoostStart. It fires back, jump and rocket together, then hops toward the
// north-west corner, keeping the peak speed and the time taken.
void rocketBoost(Director& d) {
    d.order(kTutor, hold(yawDegrees(180), pitchDegrees(20)));
    d.say("Rocket boost: back to where you want to go, jump and fire at the wall in front of "
          "you, then hop on.");
    d.wait(3000);
    const Vec3 goal = onFloor(-kC, 768, -kC);
    // Taken before the firing order, so the reported time includes the rocket.
    const uint32_t start = d.elapsed();
    d.order(kTutor, hold(yawDegrees(180), pitchDegrees(20),
                         input::kBack | input::kJump | input::kFireRocket));
    d.until(fired(kTutor, kEntRocket), 1000, "the rocket at the wall");
    // Once the rocket is out, the held fire order is dropped in favour of hopping toward the goal.
    d.order(kTutor, runTo(goal, input::kJump));
    float fastest = 0.0f;
    d.until(
        [&](const GameState& gs) {
            fastest = std::max(fastest, horizontalSpeed(gs.ent[kTutor].pl));
            // The lambda keeps the peak horizontal speed on each check; arrival within a wide 600
            // counts as reaching the corner.
            return near(kTutor, goal, 600.0f)(gs);
        },
        5000, "the boost to the north-west corner");
    d.say("Up to " + hundreds(fastest) + " units a second: the whole west side in " +
          secondsOf((d.elapsed() - start) / 100 * 100) + " s.");
}

void teleporter(Director& d) {
    d.order(kTutor, runTo(kNorthWestTeleporter));
    d.until(teleported(kTutor), 4000, "the north-west teleporter");
    // The length of the full velocity just after the teleport, including any vertical part.
    d.say("Teleporters send you out at " + num(length(d.player(kTutor).vel)) +
          " units a second "
          "along the exit: hop on and keep the pace.");
    // The hops start right at the exit so the teleporter's speed is kept.
    hopThrough(d, {onFloor(kC, 768, 3400), onFloor(kC, 384, 1400)}, 6000,
               "hopping down to the east room");
    d.order(kTutor, idle());
    d.wait(1500);
    d.say("Rocket jumps and boosts, pads and dives: practise them where nobody shoots at you.");
    d.wait(4000);
}

}  // namespace

void filmTricks2(Director& d) {
    addTutor(d, onFloor(-1300, 0, 1300), yawDegrees(45));
    d.startRecording(kTutor);
    rocketJump(d);
    padBounce(d);
    dive(d);
    rocketBoost(d);
    teleporter(d);
}

}  // namespace va::demogen
