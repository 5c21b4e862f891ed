/*
 * Compiles spheres into a block of four consecutive display lists and draws them by offset.
 * prepare must run with a GL context current before any draw call. It allocates the block and
 * compiles the rocket spheres once, then recompiles only the player's body and eye when the radius
 * differs from the one last built. If allocation fails, every draw call does nothing.
 */
#include "render/solid_shapes.h"

#include "render/glut_init.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace va {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Each shape is sent as one list of triangles: the rasteriser pays per primitive batch, and a
// sphere made of strips would cost one batch per stack.
void vertex(double nx, double ny, double nz, double x, double y, double z) {
    glNormal3d(nx, ny, nz);
    glVertex3d(x, y, z);
}

void quad(const double (&corners)[4][6]) {
    // Corners 0, 1, 2 and 0, 2, 3 split the quad into two triangles that share the 0–2 diagonal.
    for (const int i : {0, 1, 2, 0, 2, 3}) {
        const double* c = corners[i];
        vertex(c[0], c[1], c[2], c[3], c[4], c[5]);
    }
}

// The sphere of GLU and GLUT: poles on the z axis, slices around it.
void sphereTriangles(double radius, int slices, int stacks) {
    const auto corner = [&](int slice, int stack, double(&out)[6]) {
        // theta runs around the z axis across the slices. phi runs from the +z pole at stack 0 to
        // the −z pole at the last stack, in steps of pi / stacks.
        const double theta = 2.0 * kPi * slice / slices, phi = kPi * stack / stacks;
        const double n[3] = {std::cos(theta) * std::sin(phi), std::sin(theta) * std::sin(phi),
                             std::cos(phi)};
        // The unit direction is the normal, and the same direction scaled by the radius is the
        // position.
        for (int k = 0; k < 3; ++k) out[k] = n[k], out[k + 3] = radius * n[k];
    };
    glBegin(GL_TRIANGLES);
    // Each stack-by-slice cell becomes one quad. A 16 × 16 sphere therefore sends 256 quads: 512
    // triangles, or 1536 vertices.
    for (int stack = 0; stack < stacks; ++stack)
        for (int slice = 0; slice < slices; ++slice) {
            double c[4][6];
            corner(slice, stack, c[0]);
            corner(slice, stack + 1, c[1]);
            corner(slice + 1, stack + 1, c[2]);
            corner(slice + 1, stack, c[3]);
            quad(c);
        }
    glEnd();
}

}  // namespace

SolidShapes::~SolidShapes() {
    if (m_lists) glDeleteLists(m_lists, kCount);
}

void SolidShapes::prepare(float playerRadius) {
    if (!m_built) {
        // The flag is set before allocating, so a failed glGenLists is not tried again on later
        // frames.
        m_built = true;
        initGlutOnce();
        m_lists = glGenLists(kCount);
        if (!m_lists) {
            // The game goes on without the solid shapes.
            std::fputs("out of memory.\n", stderr);
            return;
        }
        const auto sphere = [this](List list, double radius, int slices) {
            glNewList(m_lists + list, GL_COMPILE);
            sphereTriangles(radius, slices, slices);
            glEndList();
        };
        sphere(kRocketHead, 24.0, 16);
        sphere(kRocketFin, 12.0, 16);
    }
    // m_playerRadius starts at −1, so the first prepare with a real radius compiles the player
    // lists. After that, they are compiled again only when the radius changes.
    if (m_lists && playerRadius != m_playerRadius) buildPlayer(playerRadius);
}

void SolidShapes::buildPlayer(float radius) {
    m_playerRadius = radius;
    glNewList(m_lists + kPlayerBody, GL_COMPILE);
    sphereTriangles(radius, 16, 16);
    glEndList();
    glNewList(m_lists + kPlayerEye, GL_COMPILE);
    // The eye is an eighth of the body's radius, built with 8 slices and 8 stacks, coarser than
    // the body's 16.
    sphereTriangles(radius * 0.125, 8, 8);
    glEndList();
}

// m_lists + list selects one of the four consecutive ids that glGenLists returned.
void SolidShapes::call(List list) const {
    if (m_lists) glCallList(m_lists + list);
}

void SolidShapes::rocketHead() const { call(kRocketHead); }
void SolidShapes::rocketFin() const { call(kRocketFin); }
void SolidShapes::playerBody() const { call(kPlayerBody); }
void SolidShapes::playerEye() const { call(kPlayerEye); }

}  // namespace va
