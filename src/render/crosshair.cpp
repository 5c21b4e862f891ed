/*
 * Turns a crosshair style into pixel line segments and a centre-dot flag, then draws them as GL
 * lines and points. Each style maps to a fixed table of segments in half-size units, which
 * crosshairFigure scales by half the size and shifts to the centre. drawCrosshair builds the
 * figure first, then saves the GL state it changes and restores it after drawing.
 */
#include "render/crosshair.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace va {
namespace {

// Endpoints are in units of half the size, so 1 reaches the figure's edge and 0.5 lies halfway
// out.
struct Segment {
    float x0, y0, x1, y1;  // in units of h (half the size); q is half of h
};

// The figures of the styles, in units of h; q = 0.5.
const Segment kPlus[] = {{-1, 0, 1, 0}, {0, -1, 0, 1}};
const Segment kDiamond[] = {{-1, 0, 0, -1}, {0, -1, 1, 0}, {1, 0, 0, 1}, {0, 1, -1, 0}};
const Segment kCross[] = {{-1, -1, 1, 1}, {1, -1, -1, 1}};
// The open figures stop at 0.5, leaving the middle clear for the centre dot.
const Segment kOpenPlus[] = {
    {-1, 0, -0.5f, 0}, {1, 0, 0.5f, 0}, {0, -1, 0, -0.5f}, {0, 1, 0, 0.5f}};
const Segment kOpenCross[] = {
    {-1, -1, -0.5f, -0.5f}, {1, 1, 0.5f, 0.5f}, {1, -1, 0.5f, -0.5f}, {-1, 1, -0.5f, 0.5f}};

struct Figure {
    const Segment* segments;
    int count;
    bool dot;
};

// Style 1 has no case of its own and falls to the default plus, as any number outside 0 to 7 does.
Figure figureOf(int style) {
    switch (style) {
    case 0:
        return {nullptr, 0, false};
    case 2:
        return {kDiamond, 4, false};
    case 3:
        return {kCross, 2, false};
    case 4:
        return {kOpenPlus, 4, true};
    case 5:
        return {kOpenCross, 4, true};
    case 6:
        return {nullptr, 0, true};
    case 7:
        return {kDiamond, 4, true};
    default:
        return {kPlus, 2, false};  // 1, and anything outside 0 to 7
    }
}

// Far beyond any screen, and still exact in a float.
constexpr float kMaxSize = 1.0e6f;

}  // namespace

CrosshairFigure crosshairFigure(const CrosshairStyle& crosshair, int centreX, int centreY) {
    const Figure figure = figureOf(crosshair.style);
    // A negative size is kept and mirrors the figure through the centre; infinity or NaN takes 32.
    // For example, size 20 gives h = 10, so the plus at centre (100, 50) runs from x 90 to 110 and
    // from y 40 to 60.
    const float size =
        std::isfinite(crosshair.size) ? std::clamp(crosshair.size, -kMaxSize, kMaxSize) : 32.0f;
    const float h = size / 2.0f, cx = float(centreX), cy = float(centreY);
    CrosshairFigure out;
    for (int i = 0; i < figure.count; ++i) {
        const Segment& s = figure.segments[i];
        out.lines.push_back({cx + s.x0 * h, cy + s.y0 * h, cx + s.x1 * h, cy + s.y1 * h});
    }
    out.dot = figure.dot;
    return out;
}

void drawCrosshair(const CrosshairStyle& crosshair, int centreX, int centreY) {
    const CrosshairFigure figure = crosshairFigure(crosshair, centreX, centreY);
    const bool usableWidth = std::isfinite(crosshair.width) && crosshair.width > 0;
    const float width = usableWidth ? crosshair.width : 1.0f;
    // The saved bits cover the colour, line width, point size, lighting and enables set below;
    // glPopAttrib at the end gives them back.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // Only the low three bits count: 5 (1 + 4) gives red and blue, and 8 gives black.
    glColor3f(crosshair.color & 1 ? 1.0f : 0.0f, crosshair.color & 2 ? 1.0f : 0.0f,
              crosshair.color & 4 ? 1.0f : 0.0f);
    glLineWidth(width);
    glPointSize(width);
    if (!figure.lines.empty()) {
        glBegin(GL_LINES);
        for (const std::array<float, 4>& line : figure.lines) {
            glVertex2f(line[0], line[1]);
            glVertex2f(line[2], line[3]);
        }
        glEnd();
    }
    if (figure.dot) {
        glBegin(GL_POINTS);
        glVertex2f(float(centreX), float(centreY));
        glEnd();
    }
    glPopAttrib();
}

}  // namespace va
