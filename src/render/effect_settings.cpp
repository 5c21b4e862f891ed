#include "render/effect_settings.h"

#include "console/number_text.h"
#include "console/var_store.h"

#include <cmath>

namespace va {

ColorSet parseColorSet(const char* text) {
    float numbers[6] = {0, 0, 0, 0, 0, 0};
    parseNumbers(text, numbers, 6);
    return ColorSet{{numbers[0], numbers[1], numbers[2]}, {numbers[3], numbers[4], numbers[5]}};
}

void EffectSettings::read(const VarStore* vars) {
    const auto text = [vars](const char* name) {
        return vars ? vars->get(name).c_str() : emptyVarText().c_str();
    };
    const auto number = [vars](const char* name) { return vars ? vars->getFloat(name) : 0.0; };
    strongRail = parseColorSet(text("vid_strongrailcolors"));
    weakRail = parseColorSet(text("vid_weakrailcolors"));
    strongShaft = parseColorSet(text("vid_strongshaftcolors"));
    weakShaft = parseColorSet(text("vid_weakshaftcolors"));
    strongRocket = parseColorSet(text("vid_strongrocketcolors"));
    weakRocket = parseColorSet(text("vid_weakrocketcolors"));
    strongExplosion = parseColorSet(text("vid_strongexplosioncolors"));
    weakExplosion = parseColorSet(text("vid_weakexplosioncolors"));
    enemy = parseColorSet(text("cg_enemycolors"));
    forceColors = number("cg_forcecolors") != 0.0;
    smoothShaft = number("cg_smoothshaft") != 0.0;
    debugRail = number("debugrail") != 0.0;
    for (float& v : railOffset) v = 0.0f;
    for (float& v : shaftOffset) v = 0.0f;
    parseNumbers(text("cg_railoffset"), railOffset, 3);
    parseNumbers(text("cg_shaftoffset"), shaftOffset, 3);
    const float spacing = float(number("vid_particlesparsity"));
    // Below 1 counts as 1; a huge spacing still leaves one particle per effect.
    sparsity = spacing >= 1.0f && std::isfinite(spacing) ? spacing : 1.0f;
}

}  // namespace va
