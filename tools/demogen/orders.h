// The orders and conditions the tutorial scripts are written in: running, hopping, looking,
// shooting, fighting on the way, steering in the air; near a point, dead, landed, an item taken
// or back.
#pragma once

#include "demogen/director.h"

namespace va::demogen {

// The view angles (input units) that look from one point at another.
uint16_t yawTowards(Vec3 from, Vec3 to);
int16_t pitchTowards(Vec3 from, Vec3 to);
// A yaw given in degrees clockwise from north (-z): 90 looks east (+x).
uint16_t yawDegrees(float degrees);
// A pitch in degrees, positive looking down.
int16_t pitchDegrees(float degrees);

// Where a ball is put to stand on a floor at height y: as the map generator places spawns, its
// centre 216 units up, clear of the floor; it settles at one radius.
Vec3 onFloor(float x, float y, float z);

// Runs towards the goal: the move keys point at it at once and the view (level) turns after
// them; close to the goal it lets go. extra buttons are held all the way (jump to hop).
Order runTo(Vec3 goal, uint32_t extra = 0);
// Looks along yaw and pitch and holds buttons.
Order hold(uint16_t yaw, int16_t pitch, uint32_t buttons = 0);
// Stands and looks at a point.
Order lookAt(Vec3 point);
// Aims at a player's centre (rail, shaft) or, for rockets, where its feet will be when the
// rocket arrives; fires once on target. buttons are held all the time.
Order shoot(int target, uint32_t fire, uint32_t buttons = 0);
// Runs to the goal; while the enemy is alive and in sight, looks at it and shoots with the best
// weapon it has ammunition for, strafing towards the goal.
Order runFighting(const World& world, Vec3 goal, int enemy);
// In the air: steers towards the goal with the move keys (air control), slowing down as it
// gets there and letting go of the keys 200 units from it, looking towards it at the given pitch.
Order steerTo(Vec3 goal, int16_t pitch = 0);
// Runs back and forth between two points, turning at each.
Order pace(Vec3 a, Vec3 b);
// Keeps the view and holds nothing.
Order idle();

// The move keys that carry the player out of the item nearest it when its centre is within
// clearance of that item's centre (away from it); 0 when it is clear of every item.
uint32_t stepOffItems(const GameState& gs, int slot, float clearance);

// The item whose position is nearest the point (nullptr on a map without items).
const ItemEnt* itemNearest(const GameState& gs, Vec3 point);

Condition near(int slot, Vec3 goal, float radius);   // horizontally
Condition hurtBelow(int slot, int healthAndArmour);  // health + armour below that
Condition dead(int slot);
Condition alive(int slot);
Condition teleported(int slot);
Condition launched(int slot);  // thrown upwards faster than any jump
// The player stands on ground (as the movement rules find it) at least this high.
Condition landedOn(const World& world, int slot, float floorY);
Condition fired(int slot, uint16_t entityType);  // a trail, beam or rocket of the slot exists
// The player took the item nearest that point in the last frame.
Condition took(int slot, Vec3 itemNear);
Condition itemBack(Vec3 itemNear);
Condition itemDueWithin(Vec3 itemNear, uint32_t ms);  // back, or back within ms

}  // namespace va::demogen
