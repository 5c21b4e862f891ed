// Angles are unsigned 16-bit values with 65535 units per full turn. The tables are filled at
// start-up for indices 0 to 65534; index 65535 holds 0.
#pragma once

#include <cstdint>

namespace va {

struct AngleTables {
    static constexpr int kSize = 65536;
    static constexpr double kUnitsPerTurn = 65535.0;

    float sinF[kSize], cosF[kSize], degreesF[kSize], radiansF[kSize];
    double sinD[kSize], cosD[kSize], degreesD[kSize], radiansD[kSize];

    AngleTables();
};

extern const AngleTables g_angles;

inline float angleSin(uint16_t a) { return g_angles.sinF[a]; }
inline float angleCos(uint16_t a) { return g_angles.cosF[a]; }
inline float angleDegrees(uint16_t a) { return g_angles.degreesF[a]; }
inline float angleRadians(uint16_t a) { return g_angles.radiansF[a]; }
inline double angleSinD(uint16_t a) { return g_angles.sinD[a]; }
inline double angleCosD(uint16_t a) { return g_angles.cosD[a]; }
inline double angleDegreesD(uint16_t a) { return g_angles.degreesD[a]; }
inline double angleRadiansD(uint16_t a) { return g_angles.radiansD[a]; }

}  // namespace va
