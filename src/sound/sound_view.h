// What the sound layer reads: the settings from the s_ variables, and each frame's view of the
// game (the held state, the followed player and the camera), both filled by the client.
#pragma once

#include "game/game_state.h"
#include "game/sound_codes.h"
#include "game/vec3.h"

#include <cstdint>

namespace va {

struct SoundSettings {
    bool enabled = true;            // s_enabled: off stops new sounds from starting
    double volume = 1.0;            // s_volume, 0..1
    bool hitBeeps = true;           // s_hitbeeps
    float distanceFactor = 200.0f;  // s_distancefactor: world units per metre
    float dopplerFactor = 1.0f;     // s_dopplerfactor
    float rolloffFactor = 0.25f;    // s_rollofffactor
    float minDistance = 200.0f;     // s_mindistance: full volume up to here
    float maxDistance = 1.0e9f;     // s_maxdistance: no quieter beyond here
};

struct SoundView {
    // Connected (or playing a demo) with a held state that is ready to be shown: the listener
    // follows the camera and the hit beep may play.
    bool live = false;
    const GameState* state = nullptr;  // the held state; null while there is none
    int followedSlot = -1;             // the player the camera follows
    Vec3 eye{0.0f, 0.0f, 0.0f};        // the render position
    uint16_t yaw = 0, pitch = 0;       // the view angles
};

}  // namespace va
