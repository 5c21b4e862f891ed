// Large polygons cut into pieces along a grid fixed in the world, so that baked vertex light can
// vary across a floor or wall. The grid is the same for every polygon: where two cut polygons
// meet, their pieces share corners.
#pragma once

#include "world/world.h"

#include <vector>

namespace va {

// The pieces of a convex polygon cut by the planes axis = k * cell that cross it, along the two
// axes its plane spans (a floor is cut along x and z, a wall facing x along y and z). Planes
// closer than an eighth of a cell to the polygon's edge along that axis are left out, so no
// sliver arises. Each piece keeps the polygon's texture fields and has its derived data computed.
// Only polygons that lie exactly in an axis plane are cut: their pieces lie in exactly the same
// plane, so a ball rolls over the cuts as over the whole polygon, where the pieces of a ramp
// would each round their plane their own way. The whole polygon comes back alone when it is
// sloped, nothing cuts it, or a piece would have no plane.
std::vector<Polygon> splitOnGrid(const Polygon& polygon, float cell);

}  // namespace va
