/*
 * Wraps the world's containers and collision routines in the functions the game rules call,
 * turning each Contact found into the game's Hit. The accessors index the world's spawn, item and
 * trigger lists directly, so each index must be below the matching count.
 */
#include "game/world_access.h"

#include "world/collision.h"
#include "world/world.h"

namespace va {
namespace {

// Writes hit only when something is found; after a miss it keeps its old contents, so callers read
// it only when true is returned.
bool toHit(bool found, const Contact& contact, Hit& hit) {
    if (found) hit = {contact.point, contact.normal, contact.t};
    return found;
}

}  // namespace

namespace worldq {

bool loaded(const World& world) { return world.loaded(); }

size_t spawnCount(const World& world) { return world.spawns().size(); }
Vec3 spawnPos(const World& world, size_t i) { return world.spawns()[i].position; }
uint16_t spawnYaw(const World& world, size_t i) { return world.spawns()[i].yaw; }

size_t itemCount(const World& world) { return world.items().size(); }
const std::string& itemName(const World& world, size_t i) { return world.items()[i].name; }
Vec3 itemPos(const World& world, size_t i) { return world.items()[i].position; }
int32_t itemRespawnTime(const World& world, size_t i) { return world.items()[i].rt; }
float itemValue(const World& world, size_t i) { return world.items()[i].val; }

size_t triggerCount(const World& world) { return world.triggers().size(); }
const std::string& triggerName(const World& world, size_t i) { return world.triggers()[i].name; }
Vec3 triggerDestination(const World& world, size_t i) { return world.triggers()[i].p; }
Vec3 triggerVelocity(const World& world, size_t i) { return world.triggers()[i].v; }
uint16_t triggerYaw(const World& world, size_t i) { return world.triggers()[i].yaw; }
uint16_t triggerPitch(const World& world, size_t i) { return world.triggers()[i].pitch; }
Vec3 triggerNormal(const World& world, size_t i) { return world.triggers()[i].polygon.n; }

// Tests the sphere against the trigger's polygon, whose plane normal triggerNormal returns.
bool triggerTouches(const World& world, size_t i, Vec3 centre, float radius) {
    return sphere_touches_polygon(world.triggers()[i].polygon, Sphere{centre, radius});
}

bool sweepSphere(const World& world, Vec3 centre, float radius, Vec3 vel, float tMax, Hit& hit) {
    Contact contact;
    return toHit(sweep_sphere_world(world, Sphere{centre, radius}, vel, tMax, contact), contact,
                 hit);
}

// hit.t is in units of dir: a unit aim gives a distance, a velocity gives a time, and at - pos
// with bound 1 gives a fraction of that segment.
bool traceRay(const World& world, Vec3 origin, Vec3 dir, float tMax, Hit& hit) {
    Contact contact;
    return toHit(trace_ray_world(world, origin, dir, tMax, contact), contact, hit);
}

// Works on a local sphere and returns its centre after the push; the caller's centre stays
// unchanged until the caller stores the result.
Vec3 pushOut(const World& world, Vec3 centre, float radius, float extra, float maxDepth) {
    Sphere sphere{centre, radius};
    push_sphere_out(world, sphere, extra, maxDepth);
    return sphere.centre;
}

}  // namespace worldq

// Needs no world, so it sits outside worldq; the rules use it to test rays and paths against
// player spheres.
bool raySphere(Vec3 point, Vec3 dir, Vec3 centre, float radius, float bound, Hit& hit) {
    Contact contact;
    return toHit(ray_sphere(point, dir, Sphere{centre, radius}, bound, contact), contact, hit);
}

bool sweepSphereSphere(Vec3 targetCentre, float targetRadius, Vec3 movingCentre, float movingRadius,
                       Vec3 vel, float bound, Hit& hit) {
    Contact contact;
    return toHit(sweep_sphere_sphere(Sphere{targetCentre, targetRadius},
                                     Sphere{movingCentre, movingRadius}, vel, bound, contact),
                 contact, hit);
}

}  // namespace va
