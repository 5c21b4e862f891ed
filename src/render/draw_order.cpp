#include "render/draw_order.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace va {
namespace {

uint32_t root(std::vector<uint32_t>& parent, uint32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

bool finite(const PlaneBox& box) {
    const float numbers[] = {box.normal[0], box.normal[1], box.normal[2], box.d,      box.min[0],
                             box.min[1],    box.min[2],    box.max[0],    box.max[1], box.max[2]};
    return std::all_of(std::begin(numbers), std::end(numbers),
                       [](float f) { return std::isfinite(f); });
}

// The plane with the normal's largest component positive, so that back-to-back polygons on one
// plane get the same one.
PlaneBox facingOneWay(PlaneBox box) {
    const float* n = box.normal;
    const int axis = std::abs(n[0]) >= std::abs(n[1]) ? (std::abs(n[0]) >= std::abs(n[2]) ? 0 : 2)
                                                      : (std::abs(n[1]) >= std::abs(n[2]) ? 1 : 2);
    if (n[axis] < 0) {
        for (float& c : box.normal) c = -c;
        box.d = -box.d;
    }
    return box;
}

// Boxes of polygons on nearby planes that share more than an edge: on one plane, neighbouring
// tiles touch along an edge and tie nowhere. Along the planes' normal the boxes may lie apart by
// as much as the planes do.
bool overlap(const PlaneBox& a, const PlaneBox& b) {
    constexpr float kEdge = 0.01f;
    int wide = 0;
    for (int k = 0; k < 3; ++k) {
        const float shared = std::min(a.max[k], b.max[k]) - std::max(a.min[k], b.min[k]);
        if (shared < -kTieDistance) return false;
        wide += shared > kEdge;
    }
    return wide >= 2;
}

}  // namespace

bool tieClusters(const std::vector<PlaneBox>& polygons, std::vector<uint32_t>& cluster) {
    const uint32_t count = uint32_t(polygons.size());
    std::vector<PlaneBox> planes(polygons.size());
    std::transform(polygons.begin(), polygons.end(), planes.begin(), facingOneWay);
    std::vector<uint32_t> byPlane;
    for (uint32_t i = 0; i < count; ++i)
        if (finite(planes[i])) byPlane.push_back(i);
    std::sort(byPlane.begin(), byPlane.end(),
              [&](uint32_t a, uint32_t b) { return planes[a].d < planes[b].d; });
    cluster.resize(count);
    std::iota(cluster.begin(), cluster.end(), 0u);
    size_t comparisons = 0;
    const size_t sorted = byPlane.size();
    for (size_t i = 0; i < sorted; ++i) {
        const PlaneBox& a = planes[byPlane[i]];
        for (size_t j = i + 1; j < sorted && planes[byPlane[j]].d - a.d <= kTieDistance; ++j) {
            if (++comparisons > kMostTieComparisons) return false;
            const PlaneBox& b = planes[byPlane[j]];
            const float facing =
                a.normal[0] * b.normal[0] + a.normal[1] * b.normal[1] + a.normal[2] * b.normal[2];
            if (facing < 0.999f || !overlap(a, b)) continue;
            cluster[root(cluster, byPlane[i])] = root(cluster, byPlane[j]);
        }
    }
    for (uint32_t i = 0; i < count; ++i) cluster[i] = root(cluster, i);
    return true;
}

const std::vector<uint32_t>& FrontToBack::order(const std::vector<DrawnPolygon>& polygons) {
    const size_t count = polygons.size();
    // A cluster is as near as its nearest member; clusters are named by a member's index, and
    // one named by no index is treated as the polygon's own.
    const auto cluster = [&](uint32_t i) {
        return polygons[i].cluster < count ? polygons[i].cluster : i;
    };
    m_nearest.assign(count, INFINITY);
    for (uint32_t i = 0; i < count; ++i)
        m_nearest[cluster(i)] = std::min(m_nearest[cluster(i)], polygons[i].depth);
    m_slice.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const float depth = m_nearest[cluster(i)];
        m_slice[i] = std::isfinite(depth) ? std::floor(depth / kDepthSlice) : INFINITY;
    }
    m_order.resize(count);
    std::iota(m_order.begin(), m_order.end(), 0u);
    std::sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) {
        if (m_slice[a] != m_slice[b]) return m_slice[a] < m_slice[b];
        if (polygons[a].group != polygons[b].group) return polygons[a].group < polygons[b].group;
        const float na = m_nearest[cluster(a)], nb = m_nearest[cluster(b)];
        if (na != nb) return na < nb;  // never NaN: the nearest starts at infinity
        if (cluster(a) != cluster(b)) return cluster(a) < cluster(b);
        return a < b;
    });
    return m_order;
}

}  // namespace va
