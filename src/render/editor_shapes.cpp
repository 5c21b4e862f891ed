/*
 * Draws one editor line or wire sphere in a flat colour; each call pushes GL attributes in
 * beginPlain and pops them after its draw, so the world pass's state is left as it was.
 */
#include "render/editor_shapes.h"

#include "render/glut_init.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

namespace va {
namespace {

// Plain colour over whatever the world pass left enabled.
void beginPlain(const float colour[3]) {
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(colour[0], colour[1], colour[2]);
}

}  // namespace

void drawEditorLine(const float colour[3], const Vec3& a, const Vec3& b) {
    beginPlain(colour);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
    glPopAttrib();
}

void drawEditorSphere(const float colour[3], const Vec3& centre, float radius) {
    // A zero, negative or NaN radius draws nothing and returns before beginPlain, so no push is
    // left without its pop.
    if (!(radius > 0.0f)) return;
    initGlutOnce();
    beginPlain(colour);
    // The translation is wrapped in a matrix push and pop, so the modelview matrix is left
    // unchanged.
    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);
    glutWireSphere(radius, 8, 8);
    glPopMatrix();
    glPopAttrib();
}

}  // namespace va
