// The frame's projections: the 3D camera the world and effects are drawn through, and the 2D
// pixel projection the overlays are drawn in. The client fills a CameraView every frame.
#pragma once

#include <cstdint>

namespace va {

struct CameraView {
    int viewport[4] = {0, 0, 1, 1};  // x, y, width, height in pixels
    float fovDegrees = 90.0f;        // the vertical angle of view is three quarters of it
    float zNear = 16.0f, zFar = 65536.0f;
    float position[3] = {0, 0, 0};
    uint16_t yaw = 0, pitch = 0;  // 65535 units per turn; positive pitch looks down
};

// Opaque black, depth 1, depth test on.
void clearFrame();
// Perspective projection and the camera: pitch about x, then yaw about y, then the position.
void beginScene(const CameraView& view);
// Depth test off, both matrices pushed, an orthographic projection in pixels with the origin at
// the bottom left of the viewport.
void beginOverlay(const int viewport[4]);
// Pops what beginOverlay pushed.
void endOverlay();

}  // namespace va
