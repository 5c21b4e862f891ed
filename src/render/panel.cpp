/*
 * Holds the flat-drawing helpers the overlay draws its panels with. ScreenBox is a bounding box
 * that grows by union, drawPanel fills a box with a blended colour inside FlatDrawing, which saves
 * the GL state and restores it at the end of the scope, and HudCoordinates sets both matrices to
 * identity so that boxes are in normalised -1 to 1 coordinates, putting them back when it is
 * destroyed.
 */
#include "render/panel.h"

#include <GL/gl.h>

#include <algorithm>

namespace va {

// An empty box is neutral: adding one changes nothing, and adding to one copies. For example
// {0,0,1,1} plus {-1,0.5,0.5,2} gives {-1,0,1,2}.
void ScreenBox::add(const ScreenBox& other) {
    if (other.empty) return;
    if (empty) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

ScreenBox ScreenBox::grown(float dx, float dy) const {
    // An empty box stays empty, so a margin never turns nothing into a panel.
    if (empty) return *this;
    return {x0 - dx, y0 - dy, x1 + dx, y1 + dy, false};
}

FlatDrawing::FlatDrawing() {
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

FlatDrawing::~FlatDrawing() { glPopAttrib(); }

void drawPanel(const ScreenBox& box, Color3 color, float opacity) {
    if (box.empty) return;
    const FlatDrawing flat;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Opacity outside 0 to 1 is clamped, with 1.5 drawing fully opaque.
    glColor4f(color.r, color.g, color.b, std::clamp(opacity, 0.0f, 1.0f));
    glBegin(GL_QUADS);
    glVertex2f(box.x0, box.y0);
    glVertex2f(box.x1, box.y0);
    glVertex2f(box.x1, box.y1);
    glVertex2f(box.x0, box.y1);
    glEnd();
}

HudCoordinates::HudCoordinates() {
    glGetFloatv(GL_PROJECTION_MATRIX, m_projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, m_modelview);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    // The modelview matrix is left current, which drawColumns counts on when it scales.
    glLoadIdentity();
}

HudCoordinates::~HudCoordinates() {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m_projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m_modelview);
}

void drawHudPanel(const ScreenBox& box, Color3 color, float opacity) {
    if (box.empty) return;
    // hud is built first and destroyed last, after drawPanel's FlatDrawing has restored the GL
    // state.
    const HudCoordinates hud;
    drawPanel(box, color, opacity);
}

}  // namespace va
