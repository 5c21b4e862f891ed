/*
 * Fills the sine, cosine, degree and radian lookup tables, in float and double, once through the
 * constructor of the global g_angles.
 */
#include "game/angles.h"

#include <cmath>
#include <numbers>

namespace va {

AngleTables::AngleTables() {
    for (int i = 0; i < kSize - 1; ++i) {
        const double radians = double(i) * 2.0 * std::numbers::pi / kUnitsPerTurn;
        const double degrees = double(i) * 360.0 / kUnitsPerTurn;
        sinD[i] = std::sin(radians);
        cosD[i] = std::cos(radians);
        degreesD[i] = degrees;
        radiansD[i] = radians;
        sinF[i] = float(sinD[i]);
        cosF[i] = float(cosD[i]);
        degreesF[i] = float(degrees);
        radiansF[i] = float(radians);
    }
    // Index 65535 is not computed: every table holds zero there.
    const int last = kSize - 1;
    sinF[last] = cosF[last] = degreesF[last] = radiansF[last] = 0.0f;
    sinD[last] = cosD[last] = degreesD[last] = radiansD[last] = 0.0;
}

const AngleTables g_angles;

}  // namespace va
