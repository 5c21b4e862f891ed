// The map editor's overlay primitives, drawn in the 3D pass after the world: one line segment
// or one wire sphere in a plain colour, unlit and untextured. The client's editor host calls
// them from the editor's draw step.
#pragma once

#include "game/vec3.h"

namespace va {

void drawEditorLine(const float colour[3], const Vec3& a, const Vec3& b);
void drawEditorSphere(const float colour[3], const Vec3& centre, float radius);

}  // namespace va
