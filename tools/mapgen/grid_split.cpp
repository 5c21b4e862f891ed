#include "mapgen/grid_split.h"

#include <cmath>

namespace va {
namespace {

using Points = std::vector<Vector>;

void setAxis(Vector& v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// The axis the polygon's normal points along most: the one its texture is not projected on.
int normalAxis(const Vector& n) {
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(n[a]) > std::fabs(n[axis])) axis = a;
    return axis;
}

// Both sides of a convex outline cut at axis = at, each in the outline's order. A corner on the
// plane goes to both; an edge crossing it gets a new corner, exactly on the plane, in both.
void cutOutline(const Points& outline, int axis, float at, Points& below, Points& above) {
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector& p = outline[i];
        const Vector& q = outline[(i + 1) % outline.size()];
        const float dp = p[axis] - at, dq = q[axis] - at;
        if (dp <= 0.0f) below.push_back(p);
        if (dp >= 0.0f) above.push_back(p);
        if ((dp < 0.0f && dq > 0.0f) || (dp > 0.0f && dq < 0.0f)) {
            Vector crossing = p + (q - p) * (dp / (dp - dq));
            setAxis(crossing, axis, at);
            below.push_back(crossing);
            above.push_back(crossing);
        }
    }
}

float extent(const Points& outline, int axis, bool highest) {
    float value = outline[0][axis];
    for (const Vector& p : outline)
        value = highest ? std::max(value, p[axis]) : std::min(value, p[axis]);
    return value;
}

// Every outline cut at every grid plane of the axis that crosses it far enough from its ends.
void cutAlong(std::vector<Points>& outlines, int axis, float cell) {
    const float margin = cell / 8.0f;
    std::vector<Points> cut;
    for (Points& outline : outlines) {
        const float lo = extent(outline, axis, false), hi = extent(outline, axis, true);
        Points rest = std::move(outline);
        for (float k = std::ceil((lo + margin) / cell); k * cell <= hi - margin; k += 1.0f) {
            Points below, above;
            cutOutline(rest, axis, k * cell, below, above);
            cut.push_back(std::move(below));
            rest = std::move(above);
        }
        cut.push_back(std::move(rest));
    }
    outlines = std::move(cut);
}

}  // namespace

std::vector<Polygon> splitOnGrid(const Polygon& polygon, float cell) {
    if (!polygon.valid || polygon.vertices.size() < 3) return {polygon};
    if (std::fabs(polygon.n[normalAxis(polygon.n)]) != 1.0f) return {polygon};
    std::vector<Points> outlines(1);
    for (const Vertex& v : polygon.vertices) outlines[0].push_back(v.position);
    const int skip = normalAxis(polygon.n);
    for (int axis = 0; axis < 3; ++axis)
        if (axis != skip) cutAlong(outlines, axis, cell);
    if (outlines.size() == 1) return {polygon};

    std::vector<Polygon> pieces;
    for (const Points& outline : outlines) {
        Polygon piece = polygon;
        piece.vertices.clear();
        for (const Vector& p : outline) piece.vertices.push_back(Vertex{p});
        World::updatePolygon(piece);
        if (!piece.valid) return {polygon};
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

}  // namespace va
