// tut_strat1 on vamap1: the big armour on the tower and the +50 health behind the pit, and a
// loop through the pit hall, the upper hall and the east terrace that brings the tutor back to
// the tower as the armour returns; then the health's return, waited for beside it.
#include "demogen/tutorials.h"

namespace va::demogen {
namespace {

// Every item sits 160 above the floor it stands on: the big armour at 1696 over the tower top that
// landedOn checks at 1536, and the pit items at 160 over the floor at 0.
const Vec3 kJumpPad{0, 0, 2048};
const Vec3 kBigArmour{0, 1696, 0};
const Vec3 kPitCells{-2048, 160, -9472};
const Vec3 kBigHealth{0, 160, -9472};
const Vec3 kPitTeleporter{2816, 0, -9728};
const Vec3 kUpperArmour{-2048, 928, 9728};
const Vec3 kTerraceSlugs{3328, 928, -2048};
const Vec3 kAtriumHealth{2048, 160, -2048};

// Returns once the armour is picked up. The landing on the tower is waited for by the caller.
void takeBigArmour(Director& d) {
    d.order(kTutor, runTo(kJumpPad));
    d.until(launched(kTutor), 5000, "the jump pad");
    // Replacing the run order once the tutor is airborne leaves its path to the pad's launch.
    d.order(kTutor, hold(yawDegrees(0), pitchDegrees(15)));
    d.until(took(kTutor, kBigArmour), 4000, "taking the big armour");
}

// The route is sized to take about as long as the big armour's respawn. It ends beside the tower,
// and filmStrategy1 waits there for the armour to come due.
void loop(Director& d) {
    d.say("The loop: down the corridor to the pit hall, round the pit by its west walkway.");
    // All three points share the 8000 ms between them.
    runThrough(d, {onFloor(0, 0, -3000), onFloor(0, 0, -6500), onFloor(-2300, 0, -6800)}, 8000,
               "running to the pit hall");
    take(d, kPitCells, 4000, "taking the pit hall's cells");
    take(d, kBigHealth, 3000, "taking the +50 health");
    // Read straight after the pickup, so backIn gives the health's full wait.
    d.say("Health +" + num(itemNearest(d.state(), kBigHealth)->amount) + ": back in " +
          backIn(d, kBigHealth) + " s. On to the teleporter in the corner.");
    d.order(kTutor, runTo(kPitTeleporter));
    d.until(teleported(kTutor), 4000, "the pit hall's teleporter");
    // The run order is dropped at the teleporter's exit, and the one-second pause lets the tutor
    // settle before the upper hall.
    d.order(kTutor, idle());
    d.wait(1000);
    d.say("The upper hall: armour +" + num(itemNearest(d.state(), kUpperArmour)->amount) +
          " by the west wall, then the east corridor down to the terrace.");
    take(d, kUpperArmour, 3000, "taking the upper hall's armour");
    runThrough(d, {onFloor(3072, 768, 7000), onFloor(3072, 768, 4600), onFloor(3328, 768, 0)}, 9000,
               "running down the east corridor to the terrace");
    take(d, kTerraceSlugs, 3000, "taking the terrace's slugs");
    d.say("Slugs from the terrace, then down to the atrium for its health. The armour is back "
          "in " +
          backIn(d, kBigArmour) + " s.");
    take(d, kAtriumHealth, 4000, "taking the atrium's health");
    runThrough(d, {onFloor(1700, 0, 1700)}, 3000, "running round the tower");
    // Asked again here, the armour's remaining time shows how early the loop arrived.
    d.say(backIn(d, kBigArmour) + " s early. Wait off the pad, where you see the tower, and "
                                  "leave in time: the pad takes two seconds.");
}

}  // namespace

void filmStrategy1(Director& d) {
    addTutor(d, onFloor(0, 0, 3328), yawDegrees(0));
    // Recording starts right after the tutor is added, before the first spoken line.
    d.startRecording(kTutor);
    d.say("Strategy on vamap1: two items decide the fights here, the big armour on the tower "
          "and the +50 health behind the pit.");
    d.order(kTutor, lookAt(kBigArmour));
    d.wait(4000);
    d.say("Take them, note the time, and be back when they return. First the armour, by the "
          "jump pad.");
    d.wait(2000);
    takeBigArmour(d);
    d.say("Armour +" + num(itemNearest(d.state(), kBigArmour)->amount) + ", back in " +
          backIn(d, kBigArmour) + " s. The loop we run now takes about that long.");
    // Needed here because takeBigArmour in this file returns on pickup, not on landing.
    d.until(landedOn(d.world(), kTutor, 1536), 3000, "landing on the tower");
    d.order(kTutor, lookAt(onFloor(0, 0, -5000)));
    d.wait(2500);
    loop(d);
    d.order(kTutor, lookAt(kBigArmour));
    // Two seconds matches the pad time given at the end of loop. The 10000 ms limit covers
    // whatever lead the loop left.
    d.until(itemDueWithin(kBigArmour, 2000), 10000, "the big armour being two seconds away");
    d.say("Now!");
    takeBigArmour(d);
    // After an on-time retake, the time since the first take equals the respawn delay.
    d.say("Ours again, " + secondsOf(itemNearest(d.state(), kBigArmour)->respawn_delay) +
          " s after we first took it, before anyone else could.");
    d.until(landedOn(d.world(), kTutor, 1536), 3000, "landing on the tower again");
    d.wait(1500);
    d.say("Now the health: back in " + backIn(d, kBigHealth) +
          " s. Wait beside it, not on it, "
          "and take it as it appears.");
    // The four points share a 12000 ms budget; the last one ends beside the +50 health.
    runThrough(d,
               {onFloor(0, 0, -3000), onFloor(0, 0, -6500), onFloor(-2300, 0, -6800),
                onFloor(-2300, 0, -9600)},
               12000, "running back to the pit hall");
    d.order(kTutor, lookAt(kBigHealth));
    d.say("Back in " + backIn(d, kBigHealth) +
          " s. Anyone who wants it has to come here: "
          "a good place to wait with a loaded railgun.");
    // The tutor waits beside the item, and take is called only once it is back.
    d.until(itemBack(kBigHealth), 15000, "the +50 health coming back");
    take(d, kBigHealth, 3000, "taking the +50 health again");
    d.say("Count the seconds for every item you take: who knows when they come back controls "
          "the map.");
    d.wait(4000);
}

}  // namespace va::demogen
