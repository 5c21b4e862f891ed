// tut_trix3 on vamap3: climbing the north base's ledge by wall jumps, a dive off it, the base's
// jump pad steered into the health's corner instead of onto the ledge, a rocket jump onto the
// middle platform, and hopping across the hall.
#include "demogen/tutorials.h"

#include "game/input_cmd.h"

#include <algorithm>
#include <cmath>

namespace va::demogen {
namespace {

// The north base's floor is at 384, its ledge at 1152, the hall at 0 and its platform at 512
// (see the map generator's duel map).
const Vec3 kHomePad{0, 384, -5120};
// Items are 160 above their floor: the health at 544 over the base floor at 384.
const Vec3 kCornerHealth{2560, 544, -6656};
// On the platform at 512, 160 above it; rocketJump steers straight onto it.
const Vec3 kPlatformArmour{0, 672, 0};

// Climbs with wall jumps from a spot beside the pad, back to the ledge wall, until landing at the
// ledge's height of 1152.
void wallClimb(Director& d) {
    d.say("Tricks on vamap3. The ledge at the back of the base is 768 units up: the jump pad "
          "goes there, and so do wall jumps.");
    d.order(kTutor, lookAt(Vec3{0, 1352, -6656}));
    d.wait(3500);
    const Vec3 start = onFloor(600, 384, -5700);
    // The spawn point lies in front of the pad, so this detour keeps the run to the start from
    // crossing it.
    runThrough(d, {onFloor(800, 384, -4500)}, 2000, "stepping round the jump pad");
    d.order(kTutor, runTo(start));
    d.until(near(kTutor, start, 100), 3000, "getting below the ledge");
    d.order(kTutor, hold(yawDegrees(180), 0));
    d.say("Back to the wall, hold back and jump: whenever your back is against it in the air, "
          "you jump again.");
    // The pause lets the tutor's limited turn rate finish facing away before it jumps.
    d.wait(2500);
    d.order(kTutor, hold(yawDegrees(180), 0, input::kBack | input::kJump));
    d.until(landedOn(d.world(), kTutor, 1152), 5000, "climbing onto the ledge");
    d.order(kTutor, hold(yawDegrees(180), pitchDegrees(20)));
    d.say("On the ledge, no pad needed.");
    d.wait(2500);
}

void dive(Director& d) {
    d.say("Down again with a dive: look down, hold forward, and gravity gets help.");
    d.wait(2000);
    // With belowY at 1000, the dive off the ledge at 1152 can only end on the base floor at 384.
    const Fall fall = dive(d, yawDegrees(180), 1000.0f);
    d.say("Falling at " + hundreds(fall.fastest) + " units a second at the bottom; " +
          hundreds(plainFall(d, fall.height)) + " without the dive.");
    d.wait(3000);
}

void steeredPad(Director& d) {
    d.say("The jump pad throws you onto the ledge, but you steer in the air: this time into "
          "the corner with the health.");
    d.order(kTutor, runTo(kHomePad));
    d.until(launched(kTutor), 4000, "the home jump pad");
    d.order(kTutor, steerTo(kCornerHealth));
    // The wait is for the pickup rather than the landing, since the health is taken as the tutor
    // lands in the corner.
    d.until(took(kTutor, kCornerHealth), 4000, "landing on the corner's health");
    d.order(kTutor, idle());
    d.wait(2500);
}

// Runs down to the hall, stops in front of the platform and rocket-jumps onto the armour, waiting
// for the pickup before the landing.
void rocketJump(Director& d) {
    d.say("Down to the hall for a rocket jump onto the platform, right onto the armour.");
    runThrough(d, {onFloor(2560, 384, -4300), onFloor(2560, 0, -2300), onFloor(600, 0, -1100)},
               6000, "running down to the hall");
    const Vec3 start = onFloor(0, 0, -1100);
    d.order(kTutor, runTo(start));
    d.until(near(kTutor, start, 100), 3000, "getting in front of the platform");
    d.order(kTutor, hold(yawDegrees(180), pitchDegrees(90)));
    d.wait(1500);
    // The shared helper steers at the armour itself, so the tutor lands on it.
    const int cost = rocketJump(d, yawDegrees(180), kPlatformArmour);
    d.until(took(kTutor, kPlatformArmour), 3000, "taking the platform's armour");
    // Puts the blast's cost next to what the armour gave back.
    d.say("It cost " + num(cost) + " health and armour and paid back " +
          num(itemNearest(d.state(), kPlatformArmour)->amount) + ".");
    d.until(landedOn(d.world(), kTutor, 512), 3000, "landing on the platform");
    d.wait(2000);
}

void hops(Director& d) {
    d.say("Last, hop down the ramp and across the hall: no friction in the air, and every hop "
          "adds speed.");
    d.wait(1500);
    // The three points share 6000 ms, with jump held throughout.
    hopThrough(d, {onFloor(-2000, 256, 0), onFloor(-2800, 0, 0), onFloor(-2600, 0, 1600)}, 6000,
               "hopping across the hall");
    d.order(kTutor, idle());
    d.wait(1500);
    d.say("Wall jumps, dives, steered pads, rocket jumps and hops: the map is bigger than it "
          "looks.");
    d.wait(4000);
}

}  // namespace

void filmTricks3(Director& d) {
    // Starts on the north base floor at 384, near the pad that wallClimb steps round.
    addTutor(d, onFloor(0, 384, -4300), yawDegrees(0));
    d.startRecording(kTutor);
    wallClimb(d);
    dive(d);
    steeredPad(d);
    rocketJump(d);
    hops(d);
}

}  // namespace va::demogen
