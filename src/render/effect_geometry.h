// Small pieces of geometry and time shared by the entity and effect drawers.
#pragma once

#include "game/vec3.h"

#include <cmath>
#include <cstdint>

namespace va {

// Trails and beams longer than this are drawn this long; no map is nearly as large.
constexpr float kMaxTraceLength = 131072.0f;
// No single entity emits more particles than this, whatever its fields say.
constexpr int kMaxEntityParticles = 16384;

// Milliseconds from stamp to clock; a stamp in the future counts as now.
inline float ageMs(uint32_t clock, uint32_t stamp) {
    const int64_t age = int64_t(clock) - int64_t(stamp);
    return age > 0 ? float(age) : 0.0f;
}

// Two unit vectors perpendicular to the unit vector d and to each other: p from the axis along
// which d is smallest (the later axis on a tie), q = d x p.
struct Basis {
    Vec3 p, q;
};

inline Basis basisOf(Vec3 d) {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    Vec3 axis{0, 0, 1};
    if (ax < ay && ax < az)
        axis = Vec3{1, 0, 0};
    else if (ay < az)
        axis = Vec3{0, 1, 0};
    const Vec3 p = normalizeByReciprocal(axis - d * dot(d, axis));
    return Basis{p, normalizeByReciprocal(cross(d, p))};
}

// Moves a weapon's start from the shooter's centre to the muzzle: offset[0] to the right,
// offset[1] up and offset[2] forward along d. A vertical d has no right and stays unmoved.
// Returns whether start moved.
inline bool moveToMuzzle(Vec3& start, Vec3 d, const float offset[3]) {
    const Vec3 side = cross(d, Vec3{0, 1, 0});
    if (side.x == 0.0f && side.y == 0.0f && side.z == 0.0f) return false;
    const Vec3 right = normalizeByReciprocal(side);
    const Vec3 up = normalizeByReciprocal(cross(right, d));
    start += offset[0] * right + offset[1] * up + offset[2] * d;
    return true;
}

}  // namespace va
