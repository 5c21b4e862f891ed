// A colour of three floats from 0 to 1, as the colour variables give them ("0.8 0.8 0.8").
#pragma once

#include "console/number_text.h"

#include <string>

namespace va {

struct Color3 {
    float r = 0, g = 0, b = 0;
};

inline Color3 operator*(float s, Color3 c) { return {s * c.r, s * c.g, s * c.b}; }

// Up to three blank-separated numbers; missing ones are 0.
inline Color3 parseColor(const std::string& text) {
    float rgb[3] = {0, 0, 0};
    parseNumbers(text.c_str(), rgb, 3);
    return {rgb[0], rgb[1], rgb[2]};
}

}  // namespace va
