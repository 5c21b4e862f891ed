// Vertex lighting baked into the world's vertex colours: the editor's light, lightmul,
// lightclamp and resetlights, and the map generator's lighting of the shipped maps. Colours are not
// limited to 0..1 (lightclamp does that on request), but they stay finite so that a written map
// reads back the same.
#pragma once

#include "world/vector.h"

namespace va {

class World;

// Every vertex the light reaches without a front face in between gets intensity / distance
// added to r, g and b. The shadow rays go through the polygon index.
void bakePointLight(World& world, const Vector& light, float intensity);
// Every vertex colour becomes 0, 0, 0, 1.
void resetLights(World& world);
// r, g and b of every vertex raised by level: light that reaches everywhere, shadows included.
void addAmbientLight(World& world, float level);
// r, g, b and a of every vertex multiplied by factor.
void multiplyLights(World& world, float factor);
// r, g, b and a of every vertex limited to [lo, hi].
void clampLights(World& world, float lo, float hi);

}  // namespace va
