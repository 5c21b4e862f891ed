// Fills a glyph's contours with triangles through the GLU tessellator (pure CPU work, no GL
// context needed).
#pragma once

#include "fontgen/glyph_outline.h"
#include "render/glf_font.h"

#include <vector>

namespace va {

// A symbol whose vertices are the contours' points in order (so each contour is a run of them,
// ended by its entry in contourEnds), then the points the tessellator adds where contours
// cross; facets cover the inside under the non-zero or the even-odd winding rule. False when
// the tessellator fails. The caller checks the result against the GLF limits.
bool tessellateGlyph(const std::vector<Contour>& contours, bool evenOdd, GlfSymbol& symbol);

}  // namespace va
