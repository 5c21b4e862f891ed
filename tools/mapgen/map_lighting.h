// The shipped maps lit: the plan's lights baked into the vertex colours with the editor's
// lighting code, over an ambient level so that no corner is black. Polygons across which the
// light varies are cut on a grid first, so that the variation shows; the others stay whole.
#pragma once

#include "mapgen/layout.h"

#include <span>

namespace va {

// Light that reaches every vertex, shadowed or not; baked colours are clamped to [0, 1].
constexpr float kAmbientLight = 0.1f;
// The grid large polygons are cut on, and the difference in light across a polygon that has it
// cut.
constexpr float kLightCell = 1536.0f;
constexpr float kLightSpread = 0.1f;

// Lights the built world in place: polygons cut where needed, colours baked, the index rebuilt.
// Spawns, items and triggers are kept.
void lightWorld(World& world, std::span<const PointLight> lights);

// The light a vertex carries: the mean of its r, g and b.
float brightness(const Vertex& vertex);

}  // namespace va
