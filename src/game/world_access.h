// What the rules ask of the world: the map's spawn points, items and triggers, and the collision
// queries. One place adapts the world module to the simulation.
#pragma once

#include "game/vec3.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace va {

class World;

struct Hit {
    Vec3 point, normal;
    float t;  // in multiples of the direction or velocity passed
};

namespace worldq {

bool loaded(const World& world);

size_t spawnCount(const World& world);
Vec3 spawnPos(const World& world, size_t i);
uint16_t spawnYaw(const World& world, size_t i);

size_t itemCount(const World& world);
const std::string& itemName(const World& world, size_t i);
Vec3 itemPos(const World& world, size_t i);
int32_t itemRespawnTime(const World& world, size_t i);
float itemValue(const World& world, size_t i);

size_t triggerCount(const World& world);
const std::string& triggerName(const World& world, size_t i);
Vec3 triggerDestination(const World& world, size_t i);
Vec3 triggerVelocity(const World& world, size_t i);
uint16_t triggerYaw(const World& world, size_t i);
uint16_t triggerPitch(const World& world, size_t i);
Vec3 triggerNormal(const World& world, size_t i);
// The trigger surface touches the sphere (two-sided).
bool triggerTouches(const World& world, size_t i, Vec3 centre, float radius);

// Nearest contact of a sphere moving by vel * t for t up to tMax.
bool sweepSphere(const World& world, Vec3 centre, float radius, Vec3 vel, float tMax, Hit& hit);
// Nearest front face hit by the ray origin + dir * t for t up to tMax.
bool traceRay(const World& world, Vec3 origin, Vec3 dir, float tMax, Hit& hit);
// Moves a sphere that overlaps the world out of it.
Vec3 pushOut(const World& world, Vec3 centre, float radius, float extra, float maxDepth);

}  // namespace worldq

// The sphere queries that need no world.
bool raySphere(Vec3 point, Vec3 dir, Vec3 centre, float radius, float bound, Hit& hit);
bool sweepSphereSphere(Vec3 targetCentre, float targetRadius, Vec3 movingCentre, float movingRadius,
                       Vec3 vel, float bound, Hit& hit);

}  // namespace va
