// What the entities and effects are drawn with: the client fills it from its variables every
// frame, so that a change shows from the next frame on.
#pragma once

#include "render/particle_batch.h"

namespace va {

// A colour set: the first three numbers of a variable are c1, the last three c2.
struct ColorSet {
    Color3 c1, c2;
};

struct EffectSettings {
    ColorSet strongRail, weakRail, strongShaft, weakShaft;
    ColorSet strongRocket, weakRocket, strongExplosion, weakExplosion;
    ColorSet enemy;  // body, eye
    bool forceColors = false;
    bool smoothShaft = false;
    bool debugRail = false;
    float railOffset[3] = {0, 0, 0};
    float shaftOffset[3] = {0, 0, 0};
    float sparsity = 1.0f;  // at least 1
};

// A colour set from six numbers; channels the text does not give are 0.
ColorSet parseColorSet(const char* text);
// The particle spacing a sparsity setting asks for: below 1 (or not a number) counts as 1.
float particleSparsity(double setting);

}  // namespace va
