/*
 * Builds the OpenAL listener pose from the camera's place and angles, applies it, and turns the
 * volume setting into the listener gain.
 */
#include "sound/listener.h"

#include "game/angles.h"
#include "sound/al_errors.h"

#include <AL/al.h>

#include <cmath>

namespace va {

ListenerPose listenerPose(Vec3 pos, Vec3 vel, uint16_t yaw, uint16_t pitch) {
    const float sy = angleSin(yaw), cy = angleCos(yaw), sp = angleSin(pitch), cp = angleCos(pitch);
    // forward is the view direction and up is perpendicular to it: at yaw 0 and pitch 0 forward is
    // (0, 0, -1) and up is (0, 1, 0).
    ListenerPose pose{pos, vel, {cp * sy, -sp, -cp * cy}, {sp * sy, cp, -sp * cy}};
    // Angle 65535 has no direction in the tables; OpenAL needs one.
    if (lengthSquared(pose.forward) == 0.0f || lengthSquared(pose.up) == 0.0f) {
        pose.forward = {0.0f, 0.0f, -1.0f};
        pose.up = {0.0f, 1.0f, 0.0f};
    }
    return pose;
}

bool setListener(std::ostream& out, const ListenerPose& pose) {
    const ALfloat orientation[6] = {pose.forward.x, pose.forward.y, pose.forward.z,
                                    pose.up.x,      pose.up.y,      pose.up.z};
    alListener3f(AL_POSITION, pose.pos.x, pose.pos.y, pose.pos.z);
    alListener3f(AL_VELOCITY, pose.vel.x, pose.vel.y, pose.vel.z);
    alListenerfv(AL_ORIENTATION, orientation);
    // OpenAL keeps the first error until it is read, so one check covers all three calls.
    return alSucceeded(out, "alListener");
}

float listenerGain(double volume) {
    if (!(volume > 0.0)) return 0.0f;  // negative or not a number
    if (volume >= 1.0) return 1.0f;
    // Rounds down to steps of 1/255: 0.5 gives 127/255, about 0.498.
    return float(std::floor(volume * 255.0) / 255.0);
}

}  // namespace va
