// The order the world's polygons are drawn in. The software renderer pays for every pixel that
// passes the depth test, so polygons go front to back: a nearer wall hides what lies behind it
// before that is shaded. Where two polygons tie in depth (the same plane, or nearly, and
// overlapping: a pad on a floor) the one drawn last shows, so such polygons form a cluster that
// keeps the map's order; with that the picture is the same as in the map's order.
#pragma once

#include <cstdint>
#include <vector>

namespace va {

// What the clustering needs of a drawn polygon: its unit normal, its plane constant
// (dot(normal, x) + d = 0 on the plane) and its bounding box. A box with a number that is not
// finite (a polygon without a usable plane) ties with nobody.
struct PlaneBox {
    float normal[3];
    float d;
    float min[3], max[3];
};

// Polygons closer than this to each other's plane may tie in a 24-bit depth buffer.
constexpr float kTieDistance = 2.0f;
// Pairs compared at most; a world that needs more (thousands of polygons on one plane) is drawn
// in its own order.
constexpr size_t kMostTieComparisons = 4'000'000;

// Each polygon's cluster (the index of one of its members): polygons whose planes lie within
// kTieDistance of each other, facing the same way or back to back, with boxes that overlap. False
// when that took more than kMostTieComparisons comparisons.
bool tieClusters(const std::vector<PlaneBox>& polygons, std::vector<uint32_t>& cluster);

// One polygon to draw this frame: its texture group (groups are drawn in their index order at
// equal depth), its cluster, and its distance in front of the eye.
struct DrawnPolygon {
    uint32_t group;
    uint32_t cluster;
    float depth;
};

// Depth slices drawn one after the other, each by texture group: a few draws a frame instead of
// one per polygon, and nearly all the hidden pixels of a strict front-to-back order.
constexpr float kDepthSlice = 1024.0f;

// The polygons' indices in drawing order: by the depth slice of their cluster's nearest member,
// then by group, then cluster by cluster, each cluster in the polygons' own (map) order. Keeps
// its buffers from frame to frame.
class FrontToBack {
public:
    const std::vector<uint32_t>& order(const std::vector<DrawnPolygon>& polygons);

private:
    std::vector<float> m_nearest, m_slice;
    std::vector<uint32_t> m_order;
};

}  // namespace va
