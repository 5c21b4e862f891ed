#include "editor/lighting.h"

#include "world/collision.h"
#include "world/world.h"

#include <algorithm>

namespace va {
namespace {

// Far beyond any useful brightness, and far below the float limit that would write "inf".
constexpr float kColourLimit = 1e9f;
// Shadow rays stop short of the vertex so that its own polygon never shades it.
constexpr float kShadowReach = 0.99f;

float saturate(float value) {
    if (!(value == value)) return 0.0f;  // NaN
    return std::clamp(value, -kColourLimit, kColourLimit);
}

template <class Change> void forEachColour(World& world, Change change) {
    for (Polygon& polygon : world.polygons())
        for (Vertex& vertex : polygon.vertices) change(vertex.colour);
}

}  // namespace

void bakePointLight(World& world, const Vector& light, float intensity) {
    for (Polygon& polygon : world.polygons()) {
        for (Vertex& vertex : polygon.vertices) {
            const Vector toVertex = vertex.position - light;
            const float distance = length(toVertex);
            if (!(distance > 0.0f)) continue;  // a light on the vertex would make it infinite
            Contact blocker;
            if (trace_ray_world(world, light, toVertex, kShadowReach, blocker)) continue;
            const float share = intensity / distance;
            for (int c = 0; c < 3; ++c) vertex.colour[c] = saturate(vertex.colour[c] + share);
        }
    }
}

void resetLights(World& world) {
    forEachColour(world, [](float* colour) {
        colour[0] = colour[1] = colour[2] = 0.0f;
        colour[3] = 1.0f;
    });
}

void addAmbientLight(World& world, float level) {
    forEachColour(world, [level](float* colour) {
        for (int c = 0; c < 3; ++c) colour[c] = saturate(colour[c] + level);
    });
}

void multiplyLights(World& world, float factor) {
    forEachColour(world, [factor](float* colour) {
        for (int c = 0; c < 4; ++c) colour[c] = saturate(colour[c] * factor);
    });
}

void clampLights(World& world, float lo, float hi) {
    forEachColour(world, [lo, hi](float* colour) {
        for (int c = 0; c < 4; ++c) colour[c] = std::clamp(colour[c], lo, hi);
    });
}

}  // namespace va
