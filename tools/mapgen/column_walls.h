// The walls of a resolved floor plan. Each column of open space is a rectangle with its own
// floor and ceiling; along each of its four sides, whatever part of its open height the
// neighbour on the other side does not continue is wall, facing into the column. Both
// neighbours close their own sides, so together the walls seal every column.
#pragma once

#include "mapgen/layout.h"

#include <span>
#include <string>
#include <vector>

namespace va {

struct OpenColumn {
    Rect area;
    const Height* floor;
    const Height* ceiling;
    const Look* look;
};

struct WallPiece {
    std::vector<Vector> points;  // a convex quad or triangle in a vertical plane
    Vector facing{};             // into the column
    const std::string* texname;
};

// Appends the pieces that close the sides of columns[index] against all the others.
void closeSides(std::span<const OpenColumn> columns, size_t index, std::vector<WallPiece>& out);

}  // namespace va
