// tut_strat3 on vamap3, one on one against a bot: ammunition first in the home base, then the
// middle's big armour and the armour by the home stairs, the far armour taken away from the
// opponent, home again by the enemy base's teleporter, and back to the middle as the armour
// returns. The tutor fights the bot whenever it sees it.
#include "demogen/tutorials.h"

namespace va::demogen {
namespace {

constexpr int kBot = 6;

// The north base is the tutor's (floor 384, its ledge 1152), the hall lies between the bases
// at 0 with the platform at 512 (see the map generator's duel map).
const Vec3 kHomeRockets{-2048, 544, -5120};
const Vec3 kHomePad{0, 384, -5120};
const Vec3 kLedgeSlugs{0, 1312, -6656};
const Vec3 kHomeCells{2048, 544, -5120};
const Vec3 kNearArmour{2560, 160, -1536};
const Vec3 kBigArmour{0, 672, 0};
const Vec3 kFarArmour{-2560, 160, 1536};
const Vec3 kFarTeleporter{1536, 384, 6656};

void homeBase(Director& d) {
    const GameVars& v = d.vars();
    d.say("Duels on vamap3. Tournament mode starts you with " + num(v.g_start_health) +
          " health, " + num(v.g_start_armor) + " armour, " + count(v.g_start_slugs, "slug") + ", " +
          count(v.g_start_rockets, "rocket") + " and " + count(v.g_start_cells, "cell") + ".");
    d.order(kTutor, lookAt(kHomeRockets));
    d.wait(4000);
    d.say("So ammunition first, in your own base: rockets, the slugs on the ledge, cells.");
    take(d, kHomeRockets, 3000, "taking the home rockets", kBot);
    d.order(kTutor, runTo(kHomePad));
    d.until(launched(kTutor), 4000, "the home jump pad");
    d.order(kTutor, hold(yawDegrees(180), pitchDegrees(20)));
    d.until(took(kTutor, kLedgeSlugs), 3000, "taking the ledge's slugs");
    d.say("The jump pad throws you onto the ledge with the slugs.");
    d.until(landedOn(d.world(), kTutor, 1152), 3000, "landing on the ledge");
    take(d, kHomeCells, 4000, "taking the home cells", kBot);
}

void middle(Director& d) {
    d.say("Now the middle: the armour by your stairs, then the big armour on the platform.");
    runThrough(d, {onFloor(2560, 384, -4300), onFloor(2560, 0, -2300)}, 5000,
               "running down the east stairs", 400.0f, kBot);
    take(d, kNearArmour, 3000, "taking the near armour", kBot);
    runThrough(d, {onFloor(2800, 0, -300), onFloor(1800, 256, 0)}, 4000, "running up the east ramp",
               300.0f, kBot);
    take(d, kBigArmour, 3000, "taking the big armour", kBot);
    d.say("Armour +" + num(itemNearest(d.state(), kBigArmour)->amount) + ", back in " +
          backIn(d, kBigArmour) + " s; the +" + num(itemNearest(d.state(), kNearArmour)->amount) +
          " is back in " + backIn(d, kNearArmour) +
          " s. The platform sees both ramps and both "
          "stairs.");
    d.order(kTutor, runFighting(d.world(), onFloor(0, 512, 0), kBot));
    d.wait(3000);
}

void away(Director& d) {
    d.say("Take the far armour too: what you hold, your opponent does not get.");
    runThrough(d, {onFloor(-1800, 256, 0), onFloor(-2800, 0, 0)}, 3000,
               "running down the west ramp", 300.0f, kBot);
    if (takeUnlessGone(d, kFarArmour, 3000, "taking the far armour", kBot))
        d.say("Got it. His base's teleporter is the quick way home.");
    else
        d.say("Too late, he has it. On through his base: its teleporter is the quick way home.");
    runThrough(d, {onFloor(-2560, 0, 2300), onFloor(-2560, 384, 4300), onFloor(0, 384, 5600)}, 6000,
               "running up into the far base", 400.0f, kBot);
    d.order(kTutor, runFighting(d.world(), kFarTeleporter, kBot));
    d.until(teleported(kTutor), 5000, "the far base's teleporter");
    d.order(kTutor, idle());
    d.wait(1000);
    d.say("Home. The big armour is back in " + backIn(d, kBigArmour) +
          " s: be on the platform "
          "when it comes.");
    runThrough(d, {onFloor(-2560, 384, -4300), onFloor(-2560, 0, -2300), onFloor(-2800, 0, 0)},
               6000, "running back to the middle", 300.0f, kBot);
    // From the ramp's foot, without strafing: a fight on the way can throw the tutor off its side.
    runThrough(d, {onFloor(-3000, 0, 0), onFloor(-1800, 256, 0)}, 5000, "running up the west ramp",
               150.0f);
    d.order(kTutor, runFighting(d.world(), onFloor(0, 512, 0), kBot));
    d.until(landedOn(d.world(), kTutor, 512), 4000, "reaching the platform");
    d.say("On the platform with " + backIn(d, kBigArmour) +
          " s to go: the high ground, with the "
          "armour under your feet.");
    d.until(itemDueWithin(kBigArmour, 5000), 15000, "the big armour being five seconds away");
    d.say("Five seconds. Stay on it, whatever comes up the ramps.");
    d.until(itemBack(kBigArmour), 6000, "the big armour coming back");
    take(d, kBigArmour, 3000, "taking the big armour again", kBot);
}

}  // namespace

void filmStrategy3(Director& d) {
    addTutor(d, onFloor(-1536, 384, -4736), yawDegrees(180));
    d.addBot(kBot, 400.0f, onFloor(1536, 384, 4736), yawDegrees(0));
    d.startRecording(kTutor);
    homeBase(d);
    middle(d);
    away(d);
    d.say("Ammunition, then the armours, on a " +
          secondsOf(itemNearest(d.state(), kBigArmour)->respawn_delay) +
          " second clock: whoever "
          "keeps the middle wins the duel.");
    d.order(kTutor, runFighting(d.world(), onFloor(0, 512, 0), kBot));
    d.wait(4000);
}

}  // namespace va::demogen
