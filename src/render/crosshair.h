// The crosshair, drawn in the 2D overlay pass around the viewport centre: eight styles, a colour
// of three bits, a size and a line width (the crosshair_ variables).
#pragma once

#include <array>
#include <vector>

namespace va {

struct CrosshairStyle {
    int color = 7;       // bit 1 red, 2 green, 4 blue
    float size = 32.0f;  // pixels across
    float width = 1.0f;  // line width and point size
    int style = 1;       // 0 nothing, 1 plus, 2 diamond, 3 X, 4 open plus, 5 open X, 6 dot,
                         // 7 diamond and dot; anything else counts as 1
};

// A style's figure in pixels: GL_LINES segments (x0, y0, x1, y1) and whether the centre point is
// drawn. A size that is not a finite number counts as the default 32.
struct CrosshairFigure {
    std::vector<std::array<float, 4>> lines;
    bool dot = false;
};
CrosshairFigure crosshairFigure(const CrosshairStyle& crosshair, int centreX, int centreY);

// centreX and centreY are the viewport centre in pixels. A line width that is not a positive
// finite number counts as 1.
void drawCrosshair(const CrosshairStyle& crosshair, int centreX, int centreY);

}  // namespace va
