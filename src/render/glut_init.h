// freeglut draws nothing before glutInit. The game never opens GLUT windows; it only borrows
// GLUT's bitmap font and its spheres and tori, so every user calls this before drawing.
#pragma once

namespace va {

void initGlutOnce();

}  // namespace va
