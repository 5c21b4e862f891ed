// Small builders for world tests: polygons from corner lists, worlds from polygons or map text.
#pragma once

#include "world/world.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace va::test {

inline Polygon makePolygon(std::initializer_list<Vector> corners) {
    Polygon p;
    for (const Vector& c : corners) p.vertices.push_back(Vertex{c});
    World::updatePolygon(p);
    return p;
}

// The square [x0, x1] x [z0, z1] at height y, facing up (or down).
inline Polygon floorSquare(float x0, float z0, float x1, float z1, float y, bool up = true) {
    return up ? makePolygon({{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}})
              : makePolygon({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}});
}

inline void setPolygons(World& world, std::vector<Polygon> polygons) {
    world.clear();
    world.polygons() = std::move(polygons);
    world.buildIndex();
}

inline bool loadText(World& world, const std::string& text) {
    std::istringstream in(text);
    return world.load(in);
}

inline std::string writeText(const World& world) {
    std::ostringstream out;
    world.write(out);
    return out.str();
}

}  // namespace va::test
