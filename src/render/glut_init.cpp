#include "render/glut_init.h"

#include <GL/freeglut.h>

#include <cstdlib>

namespace va {

void initGlutOnce() {
    static bool initialised = false;
    if (initialised) return;
    initialised = true;
    int argc = 1;
    char name[] = "varena";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    // GLUT keeps a connection to the display of its own; it is closed at exit, before the window's
    // own shutdown unloads the GL driver that state points into.
    std::atexit(glutExit);
}

}  // namespace va
