/*
 * Sets the GL state for one frame: a clear, then a perspective camera for the world, then an
 * orthographic pixel overlay. Each beginOverlay needs a matching endOverlay.
 */
#include "render/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace va {
namespace {

// Angle units to degrees, as the game's angle tables compute them.
double degrees(uint16_t angle) { return angle == 65535 ? 0.0 : angle * 360.0 / 65535.0; }

}  // namespace

void clearFrame() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
}

void beginScene(const CameraView& view) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero or negative height is treated as 1, so the aspect ratio never divides by zero.
    const double aspect =
        double(view.viewport[2]) / double(view.viewport[3] > 0 ? view.viewport[3] : 1);
    // gluPerspective takes the vertical angle, so a fovDegrees of 90 gives 67.5 degrees.
    gluPerspective(view.fovDegrees * 0.75, aspect, view.zNear, view.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(degrees(view.pitch), 1.0, 0.0, 0.0);
    glRotated(degrees(view.yaw), 0.0, 1.0, 0.0);
    glTranslatef(-view.position[0], -view.position[1], -view.position[2]);
}

void beginOverlay(const int viewport[4]) {
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1.0,
            1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

// Depth testing stays off afterwards and GL_MODELVIEW remains the current matrix mode.
void endOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace va
