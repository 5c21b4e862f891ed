/*
 * Draws the net graph as a dark panel, one coloured column per recent frame, and the ping line
 * under it. drawNetGraph works out the graph's lower left corner in glyph units from the layout's
 * x, alignment and y, fills the panel in normalised screen units (glyph units times sx and sy),
 * then has drawColumns draw the columns in glyph units under a scale, and writes the ping text
 * last at the layout itself. netColumnLook gives each kind of frame its colour and its share of
 * the graph's height.
 */
#include "render/net_graph.h"

#include "render/hud_text.h"
#include "render/panel.h"

#include <GL/gl.h>

#include <algorithm>
#include <string>

namespace va {

NetColumnLook netColumnLook(NetColumn kind) {
    switch (kind) {
    case NetColumn::Snapshot:
        return {{0.2f, 0.9f, 0.2f}, 0.3f};
    case NetColumn::Late:
        return {{1.0f, 0.9f, 0.1f}, 0.7f};
    case NetColumn::Lost:
        return {{1.0f, 0.15f, 0.15f}, 1.0f};
    case NetColumn::Extrapolated:
        return {{0.3f, 0.5f, 1.0f}, 0.5f};
    case NetColumn::Held:
        return {{0.9f, 0.3f, 1.0f}, 1.0f};
    case NetColumn::Quiet:
    default:
        return {{0, 0, 0}, 0.0f};
    }
}

namespace {

// The graph's left edge in glyph units from the layout's x, by the layout's alignment.
float graphLeft(int align) {
    if (align == kAlignEnd) return -kNetGraphWidth;
    if (align == kAlignCentre) return -kNetGraphWidth / 2;
    return 0.0f;
}

// left and foot: the graph's corner in glyph units.
void drawColumns(const HudLayout& layout, float left, float foot,
                 const std::vector<NetColumn>& columns) {
    // At most kNetGraphColumns are drawn, taken from the end of the list: with 200 columns,
    // indices 72 to 199.
    const size_t count = std::min(columns.size(), kNetGraphColumns);
    const float step = kNetGraphWidth / float(kNetGraphColumns);
    const HudCoordinates hud;
    // Saves the current colour and enable flags so the disabled states are undone at glPopAttrib;
    // hud restores both matrices later, at the end of the scope.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glLoadIdentity();
    // hud left the modelview matrix current at identity; this scale turns glyph units into
    // normalised screen units, the same mapping the panel's box uses.
    glScalef(layout.sx, layout.sy, 1.0f);
    glBegin(GL_QUADS);
    for (size_t i = 0; i < count; ++i) {
        const NetColumnLook look = netColumnLook(columns[columns.size() - count + i]);
        // Quiet frames have zero height and leave a gap where the panel shows through.
        if (look.height <= 0) continue;
        // The newest column ends at the graph's right edge.
        const float x0 = left + step * float(kNetGraphColumns - count + i), x1 = x0 + step;
        const float top = foot + kNetGraphHeight * look.height;
        glColor3f(look.color.r, look.color.g, look.color.b);
        glVertex2f(x0, foot);
        glVertex2f(x1, foot);
        glVertex2f(x1, top);
        glVertex2f(x0, top);
    }
    glEnd();
    glPopAttrib();
}

}  // namespace

void drawNetGraph(FontSet& fonts, const HudLayout& layout, const NetGraphView& view) {
    if (!view.shown) return;
    // With the end alignment and x = 10, left is 2; the foot stands kNetGraphRise above the ping
    // line's baseline.
    const float left = layout.x + graphLeft(layout.align), foot = layout.y + kNetGraphRise;
    ScreenBox box{layout.sx * left, layout.sy * foot, layout.sx * (left + kNetGraphWidth),
                  layout.sy * (foot + kNetGraphHeight), false};
    drawHudPanel(box, kPanelColor, kPanelOpacity);
    drawColumns(layout, left, foot, view.columns);
    // A negative ping shows as "ping ?".
    drawHudText(fonts, layout,
                view.pingMs >= 0 ? "ping " + std::to_string(view.pingMs) + " ms" : "ping ?");
}

}  // namespace va
