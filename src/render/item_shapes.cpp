#include "render/item_shapes.h"

#include <array>
#include <cmath>

namespace va {
namespace {

constexpr float kPi = 3.14159265f;

Vec3 centroid(const std::vector<Vec3>& points) {
    Vec3 sum{0, 0, 0};
    for (const Vec3& p : points) sum += p;
    return sum * (1.0f / float(points.size()));
}

// A face whose normal points away from the solid's inside point.
void addFace(ItemShape& shape, std::vector<Vec3> corners, Vec3 inside) {
    Vec3 normal = normalizeByReciprocal(cross(corners[1] - corners[0], corners[2] - corners[0]));
    if (dot(normal, centroid(corners) - inside) < 0) normal = -normal;
    shape.push_back({normal, std::move(corners)});
}

// A convex ring of points and the same ring moved by depth, joined by its sides.
void addPrism(ItemShape& shape, const std::vector<Vec3>& ring, Vec3 depth) {
    std::vector<Vec3> far;
    for (const Vec3& p : ring) far.push_back(p + depth);
    const Vec3 inside = centroid(ring) + depth * 0.5f;
    for (size_t i = 0; i < ring.size(); ++i) {
        const size_t j = (i + 1) % ring.size();
        addFace(shape, {ring[i], ring[j], far[j], far[i]}, inside);
    }
    addFace(shape, ring, inside);
    addFace(shape, std::move(far), inside);
}

// A convex ring of points joined to an apex.
void addPyramid(ItemShape& shape, const std::vector<Vec3>& ring, Vec3 apex, bool withBase) {
    const Vec3 inside = (centroid(ring) + apex) * 0.5f;
    for (size_t i = 0; i < ring.size(); ++i)
        addFace(shape, {ring[i], ring[(i + 1) % ring.size()], apex}, inside);
    if (withBase) addFace(shape, ring, inside);
}

void addBox(ItemShape& shape, Vec3 centre, Vec3 half) {
    const Vec3 lo = centre - half;
    addPrism(shape,
             {{lo.x, lo.y, lo.z},
              {lo.x + 2 * half.x, lo.y, lo.z},
              {lo.x + 2 * half.x, lo.y + 2 * half.y, lo.z},
              {lo.x, lo.y + 2 * half.y, lo.z}},
             {0, 0, 2 * half.z});
}

// n points on a circle of radius r around the y axis at height y.
std::vector<Vec3> ring(int n, float r, float y) {
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * float(i) / float(n);
        points.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
    return points;
}

ItemShape healthCross() {
    ItemShape shape;
    addBox(shape, {0, 0, 0}, {44, 14, 12});
    addBox(shape, {0, 0, 0}, {14, 44, 12});
    return shape;
}

// Two shells standing side by side, pointed tips up.
ItemShape rocketShells() {
    ItemShape shape;
    for (const float x : {-22.0f, 22.0f}) {
        std::vector<Vec3> base = ring(6, 16, -44);
        for (Vec3& p : base) p.x += x;
        addPrism(shape, base, {0, 58, 0});
        std::vector<Vec3> shoulder = ring(6, 16, 14);
        for (Vec3& p : shoulder) p.x += x;
        addPyramid(shape, shoulder, {x, 46, 0}, false);
    }
    return shape;
}

// A low crate with a lid that stands out from it.
ItemShape slugCrate() {
    ItemShape shape;
    addBox(shape, {0, -8, 0}, {42, 22, 28});
    addBox(shape, {0, 20, 0}, {46, 6, 32});
    return shape;
}

// An octahedron standing on a point.
ItemShape cellCrystal() {
    ItemShape shape;
    const std::vector<Vec3> middle = ring(4, 34, 0);
    addPyramid(shape, middle, {0, 48, 0}, false);
    addPyramid(shape, middle, {0, -48, 0}, false);
    return shape;
}

// A flat shield, square at the top and pointed at the bottom.
ItemShape armourShield() {
    ItemShape shape;
    addPrism(shape, {{-38, 40, -8}, {38, 40, -8}, {38, -4, -8}, {0, -46, -8}, {-38, -4, -8}},
             {0, 0, 16});
    return shape;
}

}  // namespace

const ItemShape* itemShape(uint16_t kind) {
    static const std::array<ItemShape, 5> shapes = {healthCross(), rocketShells(), slugCrate(),
                                                    cellCrystal(), armourShield()};
    return kind < shapes.size() ? &shapes[kind] : nullptr;
}

}  // namespace va
