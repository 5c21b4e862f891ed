// What the 3D pass of one frame draws, filled by the client every frame: the held game state and
// the one before it, the world, the clock and interpolation fraction, where the camera is, which
// player it follows, and the settings the world and the effects are drawn with. The renderer
// reads the state and never changes it; it may replace a polygon's missing texture by
// "debug.bmp", and hands back what the client shows as read-outs (SceneReadouts).
#pragma once

#include "game/game_state.h"
#include "game/vec3.h"
#include "render/effect_settings.h"

#include <cstdint>

namespace va {

class World;

struct SceneView {
    const GameState* state = nullptr;     // the held state
    const GameState* previous = nullptr;  // the newest older state, or nullptr when none
    World* world = nullptr;
    uint32_t clock = 0;     // the client's game clock, milliseconds
    float fraction = 0.0f;  // how far the clock is past the held state, in server frames
    Vec3 eye{0, 0, 0};      // the render position
    uint16_t yaw = 0, pitch = 0;
    int followedSlot = -1;  // the player the camera is; drawn only while dead
    int localSlot = -1;     // the client's own slot (debugrail), -1 when none
    EffectSettings effects;
    bool noTextures = false;  // walls in flat colours
    bool noLighting = false;  // the map's light left out

    // Positions may be blended between the two states: there is an older state, and the held
    // one did not start a new match or map since.
    bool blendAllowed() const {
        return state && previous && state->match_start <= previous->match_start;
    }
};

// What a drawn frame leaves for the client to show: where the local player's rail trail ended,
// while the effects' debugRail asks for it and one was drawn.
struct SceneReadouts {
    bool railEnded = false;
    Vec3 railEnd{0, 0, 0};
};

}  // namespace va
