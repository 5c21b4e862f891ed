// The view angles that look along a direction: the inverse of the game's lookDirection, for tests
// whose players aim at others.
#pragma once

#include "game/vec3.h"

#include <cmath>
#include <cstdint>

namespace va::test {

struct AimAngles {
    uint16_t yaw;
    int16_t pitch;
};

// lookDirection(yaw, pitch) is (cos p sin y, -sin p, -cos p cos y).
inline AimAngles aimAlong(Vec3 to) {
    const double units = 65536.0 / (2 * 3.14159265358979);
    const double flat = std::sqrt(double(to.x) * to.x + double(to.z) * to.z);
    return {uint16_t(int(std::lround(std::atan2(to.x, -to.z) * units)) & 0xffff),
            int16_t(std::lround(std::atan2(-double(to.y), flat) * units))};
}

}  // namespace va::test
