#include "render/title_backdrop.h"

#include "render/hud_text.h"

#include <GL/gl.h>

namespace va {

namespace {

HudLayout titleLayout(float y, float size, Color3 color, int font) {
    HudLayout layout;
    layout.x = 0;
    layout.y = y;
    layout.sx = layout.sy = size;
    layout.color = color;
    layout.font = font;
    layout.align = kAlignCentre;
    return layout;
}

}  // namespace

void drawTitleBackdrop(FontSet& fonts, const int viewport[4]) {
    const float x0 = float(viewport[0]), y0 = float(viewport[1]);
    const float x1 = x0 + float(viewport[2]), y1 = y0 + float(viewport[3]);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    glColor3f(0.02f, 0.02f, 0.05f);  // night at the bottom, deep blue at the top
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glColor3f(0.08f, 0.10f, 0.22f);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
    glPopAttrib();
    // Glyph units are 1/16 of half the screen at size 0.0625: the title stands in the top quarter.
    drawHudText(fonts, titleLayout(6.0f, 0.12f, {1.0f, 0.35f, 0.2f}, 4), "velkor arena");
    drawHudText(fonts, titleLayout(-36.0f, 0.025f, {0.7f, 0.7f, 0.7f}, 10),
                "arrows, enter: menu   escape: hide it   ~: console");
}

}  // namespace va
