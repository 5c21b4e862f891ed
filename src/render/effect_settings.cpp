#include "render/effect_settings.h"

#include "console/number_text.h"

#include <cmath>

namespace va {

ColorSet parseColorSet(const char* text) {
    float numbers[6] = {0, 0, 0, 0, 0, 0};
    parseNumbers(text, numbers, 6);
    return ColorSet{{numbers[0], numbers[1], numbers[2]}, {numbers[3], numbers[4], numbers[5]}};
}

float particleSparsity(double setting) {
    const float spacing = float(setting);
    // A huge spacing still leaves one particle per effect.
    return spacing >= 1.0f && std::isfinite(spacing) ? spacing : 1.0f;
}

}  // namespace va
