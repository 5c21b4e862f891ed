// The game's icon: a player's ball, lit from the upper left, looking at you with its eye, over a
// soft shadow. Drawn in code at any size.
#pragma once

#include <cstdint>
#include <vector>

namespace va::icongen {

// size x size pixels, RGBA, rows from the top, straight (not premultiplied) alpha.
std::vector<uint8_t> drawBallIcon(int size);

}  // namespace va::icongen
