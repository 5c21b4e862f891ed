// A glyph's outline as closed polygons in glyph units: FreeType's lines and Bezier curves cut
// into straight segments, then thinned so that a symbol fits the GLF limits.
#pragma once

#include "render/glf_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

namespace va {

// Each closed contour without its closing point (the last point joins the first).
using Contour = std::vector<GlfVertex>;

// Font units to glyph units: both axes scaled, y then moved.
struct GlyphTransform {
    double scale = 1;
    double offsetY = 0;
};

// How finely curves are cut, and how far (in glyph units) a point may lie off the line through
// its neighbours and still be dropped.
struct OutlineDetail {
    int curveSegments;
    float collinearTolerance;
};

// The outline's contours, flattened and thinned; contours that end up with fewer than three
// points (no area) are left out.
std::vector<Contour> flattenOutline(FT_Outline& outline, const GlyphTransform& transform,
                                    const OutlineDetail& detail);

// Drops repeated points and points within tolerance of the line through their neighbours.
void thinContour(Contour& contour, float tolerance);

}  // namespace va
