// The listener is the camera: its place, velocity and orientation, and the master gain.
#pragma once

#include "game/vec3.h"

#include <cstdint>
#include <ostream>

namespace va {

struct ListenerPose {
    Vec3 pos, vel, forward, up;
};

// The pose for a camera at pos looking along yaw and pitch (y up, yaw 0 along -z, positive pitch
// down). OpenAL's axes are the game's, so nothing is mirrored.
ListenerPose listenerPose(Vec3 pos, Vec3 vel, uint16_t yaw, uint16_t pitch);
bool setListener(std::ostream& out, const ListenerPose& pose);
// s_volume as a gain in 256 steps: floor(volume * 255) / 255, clamped to 0..1.
float listenerGain(double volume);

}  // namespace va
