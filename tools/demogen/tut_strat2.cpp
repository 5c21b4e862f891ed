// tut_strat2 on vamap2: nine rooms on three levels. The big armour on the hall's tower, the +50
// health in the south-east corner and the armour in the south-west one; a round through every
// room, using the teleporter from the south-east to the north-west corner, that ends at the
// tower as the big armour returns.
#include "demogen/tutorials.h"

namespace va::demogen {
namespace {

// Rooms are 4608 apart: the hall at 0 (its tower at 1024), the side rooms at 384, the corners
// at 768 (see the map generator's corridors).
constexpr float kC = 4608;
// Item heights are floor plus 160: 544 over the side rooms at 384, 928 over the corners at 768,
// 1184 over the tower at 1024. The pad is 1152 south of the tower.
const Vec3 kSouthPad{0, 0, 1152};
const Vec3 kBigArmour{0, 1184, 0};
const Vec3 kNorthHealth{0, 544, -kC};
const Vec3 kNorthEastCells{kC, 928, -kC};
const Vec3 kEastSlugs{kC, 544, 0};
const Vec3 kBigHealth{kC, 928, kC};
const Vec3 kSouthEastTeleporter{5504, 768, 3840};
const Vec3 kNorthWestSlugs{-kC, 928, -kC};
const Vec3 kWestRockets{-kC, 544, 0};
const Vec3 kCornerArmour{-kC, 928, kC};
const Vec3 kSouthHealth{0, 544, kC};

// Unlike a pickup-only wait, this also waits for the landing at 1024, so callers can turn the
// tutor right after.
void takeBigArmour(Director& d) {
    d.order(kTutor, runTo(kSouthPad));
    d.until(launched(kTutor), 5000, "the jump pad");
    d.order(kTutor, hold(yawDegrees(0), pitchDegrees(15)));
    d.until(took(kTutor, kBigArmour), 4000, "taking the big armour");
    d.until(landedOn(d.world(), kTutor, 1024), 3000, "landing on the tower");
}

// Covers the north room, the north-east corner, the east room and the south-east corner in order.
// It leaves the tutor idle at the teleporter's exit in the north-west corner, which westSide
// starts from.
void northAndEast(Director& d) {
    d.say("North first: up the stairs to the north room, then the ramp up to the north-east "
          "corner and its cells.");
    // The waypoint heights step up the levels: the hall at 0, the side rooms at 384, the corners
    // at 768.
    runThrough(d, {onFloor(1100, 0, -600), onFloor(600, 0, -1900), onFloor(0, 384, -3500)}, 5000,
               "running to the north stairs");
    take(d, kNorthHealth, 3000, "taking the north room's health");
    runThrough(d, {onFloor(1500, 384, -kC), onFloor(3400, 768, -kC)}, 4000,
               "running up to the north-east corner");
    take(d, kNorthEastCells, 3000, "taking the north-east corner's cells");
    d.say("South along the east side: slugs in the east room, then up to the south-east "
          "corner.");
    runThrough(d, {onFloor(kC, 768, -3400), onFloor(kC, 384, -1400)}, 4000,
               "running down to the east room");
    take(d, kEastSlugs, 3000, "taking the east room's slugs");
    runThrough(d, {onFloor(kC, 384, 1500), onFloor(kC, 768, 3400)}, 4000,
               "running up the ramp to the south-east corner");
    take(d, kBigHealth, 3000, "taking the +50 health");
    // Read right after the pickup, so this is the health's full respawn wait.
    d.say("The +50 health: back in " + backIn(d, kBigHealth) +
          " s. This corner's teleporter "
          "leads to the north-west corner.");
    d.order(kTutor, runTo(kSouthEastTeleporter));
    d.until(teleported(kTutor), 4000, "the south-east teleporter");
    // Dropping the run order at the exit stops the tutor from running on out of the north-west
    // corner.
    d.order(kTutor, idle());
    d.wait(1000);
}

// Has no run of its own to the north-west slugs; it relies on northAndEast's teleporter having
// just dropped the tutor there.
void westSide(Director& d) {
    take(d, kNorthWestSlugs, 3000, "taking the north-west corner's slugs");
    d.say("Down the west side: slugs here, rockets in the west room, armour in the south-west "
          "corner.");
    runThrough(d, {onFloor(-kC, 768, -3400), onFloor(-kC, 384, -1400)}, 4000,
               "running down to the west room");
    take(d, kWestRockets, 3000, "taking the west room's rockets");
    runThrough(d, {onFloor(-kC, 384, 1400), onFloor(-kC, 768, 3400)}, 4000,
               "running up to the south-west corner");
    take(d, kCornerArmour, 3000, "taking the south-west corner's armour");
    // The big armour's time is given mid-round so the viewer can see how much of the round is
    // left.
    d.say("Armour +" + num(itemNearest(d.state(), kCornerArmour)->amount) +
          ". On to the south "
          "room: the big armour returns in " +
          backIn(d, kBigArmour) + " s.");
    runThrough(d, {onFloor(-3400, 768, kC), onFloor(-1400, 384, kC)}, 4000,
               "running to the south room");
    take(d, kSouthHealth, 3000, "taking the south room's health");
}

}  // namespace

// The first take starts the big armour's clock, and the two route functions run in order before
// the wait for its return.
void filmStrategy2(Director& d) {
    addTutor(d, onFloor(-600, 0, 1700), yawDegrees(20));
    d.startRecording(kTutor);
    d.say("Strategy on vamap2: nine rooms on three levels. The hall in the middle holds the big "
          "armour, up on its tower.");
    d.order(kTutor, lookAt(kBigArmour));
    d.wait(4000);
    d.say("The jump pads north and south of the tower throw you up to it.");
    d.wait(1500);
    takeBigArmour(d);
    d.say("Armour +" + num(itemNearest(d.state(), kBigArmour)->amount) + ": back in " +
          backIn(d, kBigArmour) + " s. A round of the rooms takes about as long.");
    d.order(kTutor, lookAt(onFloor(3000, 0, 0)));
    d.wait(2500);
    northAndEast(d);
    westSide(d);
    d.order(kTutor, lookAt(kBigArmour));
    d.say("The big armour is back in " + backIn(d, kBigArmour) +
          " s. Wait here, out of sight, "
          "and leave in time: the run to the tower takes two seconds.");
    // The 12000 ms limit covers however early the round finishes.
    d.until(itemDueWithin(kBigArmour, 2000), 12000, "the big armour being two seconds away");
    // With the item due within 2000 ms, the extra 500 ms leaves it at most 1.5 s from returning
    // when the run starts.
    d.wait(500);
    d.say("Now! Who runs the round in time keeps the big armour for himself.");
    takeBigArmour(d);
    d.say("In a fight, the tower sees the whole hall: hold it and your enemies have to come to "
          "you.");
    // The tutor is left on the tower looking into the hall for the closing wait.
    d.order(kTutor, lookAt(onFloor(0, 0, -1700)));
    d.wait(4000);
}

}  // namespace va::demogen
