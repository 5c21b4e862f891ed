// Polygons cut on the lighting grid: the pieces cover the polygon exactly, in its plane and with
// its texture, neighbouring pieces share their corners, and what needs no cut stays whole.
#include "mapgen/grid_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace va::test {
namespace {

// The grid's cell edge. The first case's floor spans -512 to 3584 on x and z and so crosses the
// lines at 0, 1024, 2048 and 3072 on each axis: 5 spans by 5 gives the 25 pieces expected.
constexpr float kCell = 1024.0f;

// Every polygon gets the same texture, so the pieces can be checked against it; valid, n, d, min
// and max, which the test compares, are read only after updatePolygon.
Polygon polygonOf(std::initializer_list<Vector> corners) {
    Polygon p;
    for (const Vector& c : corners) p.vertices.push_back(Vertex{c});
    p.texname = "wall_brick.bmp";
    p.texscale = 256.0f;
    World::updatePolygon(p);
    return p;
}

// Twice the area of a convex polygon, from its fan.
float doubleArea(const Polygon& p) {
    // The cross products of the fan's triangles all point along the normal, so their sum's length
    // is twice the area: a unit square gives two crosses of length 1, so 2.
    Vector sum{};
    for (size_t k = 1; k + 1 < p.vertices.size(); ++k)
        sum += cross(p.vertices[k].position - p.vertices[0].position,
                     p.vertices[k + 1].position - p.vertices[0].position);
    return length(sum);
}

struct Case {
    const char* what;
    Polygon polygon;
    size_t pieces;
};

TEST(GridSplit, PiecesTileThePolygonInItsPlane) {
    const Case cases[] = {
        {"a floor 4096 square, off the grid by half a cell",
         polygonOf({{-512, 0, -512}, {-512, 0, 3584}, {3584, 0, 3584}, {3584, 0, -512}}), 25},
        {"a wall facing -x, 2048 wide and 3072 high",
         polygonOf({{0, 0, 0}, {0, 0, 2048}, {0, 3072, 2048}, {0, 3072, 0}}), 6},
        {"a triangle under a ramp, facing -z", polygonOf({{0, 0, 0}, {3072, 768, 0}, {3072, 0, 0}}),
         3},
        {"a floor one cell and a bit long",
         polygonOf({{0, 0, 0}, {0, 0, 1100}, {900, 0, 1100}, {900, 0, 0}}), 1},
        {"a ramp: not in an axis plane",
         polygonOf({{0, 0, 0}, {0, 0, 4096}, {4096, 768, 4096}, {4096, 768, 0}}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.polygon.valid);
        const std::vector<Polygon> pieces = splitOnGrid(c.polygon, kCell);
        ASSERT_EQ(pieces.size(), c.pieces);
        float area = 0.0f;
        std::map<std::tuple<float, float, float>, int> corners;
        for (const Polygon& piece : pieces) {
            EXPECT_TRUE(piece.valid);
            EXPECT_EQ(piece.texname, c.polygon.texname);
            EXPECT_EQ(piece.texscale, c.polygon.texscale);
            EXPECT_EQ(piece.n, c.polygon.n);
            EXPECT_EQ(piece.d, c.polygon.d);
            area += doubleArea(piece);
            // A whole polygon may be bigger than a cell; once cut, no piece may exceed 1.125 cells
            // (1152) on any axis.
            if (pieces.size() > 1)
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_LE(piece.max[axis] - piece.min[axis], kCell * 1.125f);
            for (const Vertex& v : piece.vertices)
                ++corners[{v.position.x, v.position.y, v.position.z}];
        }
        // The tolerance is relative, since the cases' areas run into the millions.
        EXPECT_NEAR(area, doubleArea(c.polygon), doubleArea(c.polygon) * 1e-5f);
        if (pieces.size() > 1) {
            // Inside the polygon every corner is shared: no piece ends in the middle of
            // another's edge.
            for (const auto& [at, count] : corners) {
                const Vector p{std::get<0>(at), std::get<1>(at), std::get<2>(at)};
                bool onOutline = false;
                const auto& outline = c.polygon.vertices;
                for (size_t i = 0; i < outline.size(); ++i) {
                    const Vector a = outline[i].position;
                    const Vector b = outline[(i + 1) % outline.size()].position;
                    // The cross product's length is the edge length times p's distance from the
                    // edge's line, so this asks for a distance within 1e-3 of the edge length.
                    onOutline |= length(cross(b - a, p - a)) <= 1e-3f * lengthSquared(b - a);
                }
                // An interior corner is met by at least three piece corners, as where grid lines
                // cross inside the floor, which four pieces share.
                if (!onOutline) EXPECT_GE(count, 3) << p.x << " " << p.y << " " << p.z;
            }
        }
    }
}

TEST(GridSplit, APolygonWithoutAPlaneComesBackWhole) {
    const Polygon line = polygonOf({{0, 0, 0}, {2048, 0, 0}, {4096, 0, 0}});
    // Three points on one line span no plane, so the polygon is invalid.
    ASSERT_FALSE(line.valid);
    EXPECT_EQ(splitOnGrid(line, kCell).size(), 1u);
}

}  // namespace
}  // namespace va::test
