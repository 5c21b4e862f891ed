// The narration of a demo (the tutorials' voice): large lines in a HUD font on a translucent dark
// panel over the lower middle of the screen, each line word-wrapped at blanks to the panel's
// width, the newest at the bottom. Drawn in the overlay pass from the lines the client hands
// over; it keeps no state.
#pragma once

#include "render/font_set.h"

#include <string>
#include <vector>

namespace va {

// The panel shows at most this many rows; older lines give way to newer ones.
constexpr int kNarrationMaxRows = 8;

// Lines oldest first, each one whole narration line. viewport is x, y, width, height in pixels
// (it sets the glyphs' aspect, so that they are as wide as they are tall).
void drawNarrationPanel(FontSet& fonts, const std::vector<std::string>& lines,
                        const int viewport[4]);

}  // namespace va
