// tut_general on vamap1: the three weapons on two stand-in opponents, a health pickup, the jump
// pad up to the big armour on the tower, the teleporters between the pit hall and the upper
// hall, and the pit.
#include "demogen/tutorials.h"

#include "game/input_cmd.h"

#include <algorithm>
#include <cmath>

namespace va::demogen {
namespace {

// The slots of the two opponents; kTutor is the player the camera follows.
constexpr int kTarget = 1, kDummy = 2;

// Places on vamap1 (see the map generator's atrium): the atrium floor is at 0, the tower top at
// 1536, the pit hall at 0 with its pit, the upper hall at 768.
const Vec3 kHealth{-2048, 160, 2048};
// The pad is walked onto and launches the tutor towards kTowerArmour.
const Vec3 kJumpPad{0, 0, 2048};
const Vec3 kTowerArmour{0, 1696, 0};
const Vec3 kPitHallRockets{2560, 160, -6912};
// A teleported flag is what shows that the teleporter was reached.
const Vec3 kPitHallTeleporter{2816, 0, -9728};
const Vec3 kUpperCells{0, 928, 8192};
const Vec3 kUpperTeleporter{2816, 768, 9728};

// Sets the target pacing, fires until a hit, then narrates the cost of the hit.
void railgun(Director& d) {
    const GameVars& v = d.vars();
    d.say("This is the railgun: " + num(v.g_rail_damage) + " damage a shot, one shot every " +
          secondsOf(v.g_railreload) +
          " s. The slug goes through everyone on its line up to "
          "the first wall.");
    d.order(kTarget, pace(onFloor(-1800, 0, 400), onFloor(-1800, 0, 1600)));
    d.wait(1500);
    const PlayerEnt& target = d.player(kTarget);
    // Read before the shot, because target is a live reference into the state and changes once
    // hit.
    const int armourBefore = target.armor;
    d.order(kTutor, shoot(kTarget, input::kFireRail));
    // The threshold is computed now, so any loss after this point ends the wait.
    d.until(hurtBelow(kTarget, target.health + target.armor), 3000, "a rail hit");
    // Looks at the spot where the target stood at the hit; the point is taken by value.
    d.order(kTutor, lookAt(target.pos));
    // What the hit cost, as the damage rule splits it between armour and health.
    const int absorbed =
        std::min(int(std::floor(float(v.g_rail_damage) * v.g_armorabsorb)), armourBefore);
    d.say("A hit. Armour takes " + num(v.g_armorabsorb * 100) +
          "% of the damage while it "
          "lasts: 'target' lost " +
          num(absorbed) + " armour and " + num(v.g_rail_damage - absorbed) + " health.");
    d.wait(4000);
}

void rocketLauncher(Director& d) {
    const GameVars& v = d.vars();
    d.say("The rocket launcher: rockets fly " + num(v.g_rocketspeed) +
          " units a second and burst "
          "on impact: up to " +
          num(v.g_rocketdamage) + " damage, less further out, none beyond " +
          num(v.g_rocketradius) + " units, and a hard push. Aim at the feet.");
    d.order(kDummy, pace(onFloor(1800, 0, 400), onFloor(1800, 0, 1600)));
    d.wait(1500);
    const PlayerEnt& dummy = d.player(kDummy);
    d.order(kTutor, shoot(kDummy, input::kFireRocket));
    d.until(hurtBelow(kDummy, dummy.health + dummy.armor), 3000, "a rocket hitting 'dummy'");
    d.order(kTutor, lookAt(dummy.pos));
    d.wait(2500);
    d.say("Your own rockets hurt you too, but only " + fraction(v.g_selffactor) + " as much.");
    d.order(kDummy, idle());
    d.wait(4000);
}

void lightningGun(Director& d) {
    const GameVars& v = d.vars();
    // It fires again once its reload has passed, at the first frame after.
    const uint32_t frames = (v.g_shaftreload + d.frameMillis() - 1) / d.frameMillis();
    // The max(frames, 1) keeps a zero reload from dividing by zero.
    const double hitsPerSecond = 1000.0 / double(std::max(frames, 1u) * d.frameMillis());
    d.say("The lightning gun, or shaft: " + num(v.g_shaftdamage) + " damage a hit, about " +
          num(hitsPerSecond) + " hits a second while you hold fire, out to " + num(v.g_shaftrange) +
          " units.");
    d.order(kTutor, lookAt(d.player(kTarget).pos));
    d.wait(1500);
    // Holds forward while firing, closing the distance so the target stays within shaft range.
    d.order(kTutor, shoot(kTarget, input::kFireShaft, input::kForward));
    d.until(dead(kTarget), 5000, "the shaft killing 'target'");
    d.order(kTarget, idle());
    d.order(kTutor, idle());
    d.wait(2500);
    d.say("Without ammunition a weapon still fires, for " + fraction(v.g_weakfactor) +
          " of the damage.");
    d.wait(4000);
}

void itemsAndPad(Director& d) {
    const ItemEnt* health = itemNearest(d.state(), kHealth);
    d.say("Items: health gives +" + num(health->amount) + " and comes back " +
          secondsOf(health->respawn_delay) +
          " s after it is taken. Health and armour go up "
          "to 200.");
    d.order(kTutor, lookAt(kHealth));
    d.wait(1500);
    d.order(kTutor, runTo(kHealth));
    d.until(took(kTutor, kHealth), 4000, "taking the health");
    d.order(kTutor, lookAt(kJumpPad));
    d.wait(2000);
    d.say("A jump pad throws you: this one goes up to the tower and the big armour.");
    d.wait(1000);
    d.order(kTutor, runTo(kJumpPad));
    d.until(launched(kTutor), 4000, "the jump pad");
    // In the air it looks north and 20 degrees down, holding no move key, while the pad's throw
    // carries it.
    d.order(kTutor, hold(yawDegrees(0), pitchDegrees(20)));
    d.until(took(kTutor, kTowerArmour), 3000, "taking the big armour");
    const ItemEnt* armour = itemNearest(d.state(), kTowerArmour);
    d.say("Armour +" + num(armour->amount) + ", back in " + secondsOf(armour->respawn_delay) +
          " s. Armour, health and ammunition are worth timing.");
    // 1536 is the tower top given above, so landing lower fails this part.
    d.until(landedOn(d.world(), kTutor, 1536), 3000, "landing on the tower");
    d.wait(3000);
}

void teleportersAndPit(Director& d) {
    d.say("North, behind the corridor, is the pit hall.");
    d.order(kTutor, runTo(onFloor(0, 0, -6500)));
    d.until(near(kTutor, onFloor(0, 0, -6500), 300), 8000, "running to the pit hall");
    d.order(kTutor, runTo(kPitHallRockets));
    d.until(took(kTutor, kPitHallRockets), 4000, "taking the rockets");
    d.say("Ammunition has no limit: +" + num(itemNearest(d.state(), kPitHallRockets)->amount) +
          " rockets.");
    d.order(kTutor, lookAt(kPitHallTeleporter));
    d.wait(2500);
    d.order(kTutor, runTo(kPitHallTeleporter));
    d.until(teleported(kTutor), 5000, "the pit hall's teleporter");
    d.say("A teleporter moves you at once to its exit: here the upper hall. Anyone standing on "
          "the exit is telefragged.");
    d.order(kTutor, idle());
    d.wait(3000);
    d.order(kTutor, runTo(kUpperCells));
    d.until(took(kTutor, kUpperCells), 5000, "taking the cells");
    d.say("Cells for the lightning gun: +" + num(itemNearest(d.state(), kUpperCells)->amount) +
          ".");
    d.order(kTutor, runTo(kUpperTeleporter));
    d.until(teleported(kTutor), 5000, "the upper hall's teleporter");
    d.say("And back to the pit hall. The pit kills whoever falls in, and that counts as a "
          "suicide.");
    d.order(kTutor, idle());
    d.wait(2500);
    d.order(kTutor, runTo(onFloor(0, 0, -8192)));
    // The goal is inside the pit, and the run ends only by death there.
    d.until(dead(kTutor), 6000, "falling into the pit");
    d.order(kTutor, idle());
    d.until(alive(kTutor), 3000, "the respawn");
    const GameVars& v = d.vars();
    d.say("One second later you are back at a spawn point: " + num(v.g_start_health) + " health, " +
          num(v.g_start_armor) + " armour and fresh ammunition.");
    d.wait(4000);
    d.say("Between fights health grows back by " + num(v.g_healthregen) +
          " a second up to 100, "
          "armour by " +
          num(v.g_armorregen) + " a second up to 50. Have fun!");
    d.wait(4000);
}

}  // namespace

void filmGeneral(Director& d) {
    // Every player is added and placed before recording starts, so the spawn effects from the
    // setup are cleared rather than filmed.
    addTutor(d, onFloor(0, 0, 3328), yawDegrees(0));
    addTarget(d, kTarget, "target", onFloor(-1800, 0, 1000), yawDegrees(90));
    addTarget(d, kDummy, "dummy", onFloor(1800, 0, 1000), yawDegrees(270));
    d.startRecording(kTutor);
    d.say("Welcome! This tutorial shows the three weapons, the items, the jump pad, the "
          "teleporters and the pit.");
    // Takes the target's position at this moment, so the view does not follow it afterwards.
    d.order(kTutor, lookAt(d.player(kTarget).pos));
    d.wait(3000);
    railgun(d);
    rocketLauncher(d);
    lightningGun(d);
    itemsAndPad(d);
    teleportersAndPit(d);
}

}  // namespace va::demogen
