// The variables the entities and effects are drawn with, read once at the start of each frame
// so that a change shows from the next frame on.
#pragma once

#include "render/particle_batch.h"

namespace va {

class VarStore;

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

    // A missing store reads as one where no variable exists.
    void read(const VarStore* vars);
};

// A colour set from six numbers; channels the text does not give are 0.
ColorSet parseColorSet(const char* text);

}  // namespace va
