// What a client shows behind the menu while it is connected to nothing and plays no demo: a dark
// gradient, the game's name large at the top and a line on how to begin, so a first start never
// shows an empty black window.
#pragma once

#include "render/font_set.h"

namespace va {

// In the overlay projection (pixels, origin bottom left); viewport is x, y, width, height.
void drawTitleBackdrop(FontSet& fonts, const int viewport[4]);

}  // namespace va
