/*
 * Checks texture names, supplies the starting map text, and derives each polygon's plane, box and
 * texture coordinates for collision and drawing. updatePolygon fills the min and max that
 * PolygonIndex copies, so every polygon must be updated before buildIndex is called. queryBox and
 * querySweep only hand boxes to that index, which appends polygon numbers in ascending order.
 */
#include "world/world.h"

#include "console/file_system.h"
#include "world/collision.h"

#include <cmath>
#include <iostream>
#include <sstream>

namespace va {

bool usableTextureName(const std::string& name) {
    if (name.empty() || !FileSystem::staysInside(name)) return false;
    for (const char c : name) {
        // Compared as unsigned so that bytes above 127 pass; as a signed char they would be
        // negative and fail the blank test.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 127 || c == '<' || c == '>' || c == '#' || c == '"' || c == ';' ||
            c == '$')
            return false;
    }
    return true;
}

std::string_view startingMapText() {
    return "<map><world><poly>"
           "<point><x>-1024</x><y>0</y><z>-1024</z></point>"
           "<point><x>-1024</x><y>0</y><z>1024</z></point>"
           "<point><x>1024</x><y>0</y><z>1024</z></point>"
           "<point><x>1024</x><y>0</y><z>-1024</z></point>"
           "</poly></world>"
           "<spawn><x>-512</x><y>400</y><z>-512</z><yaw>0.741588</yaw></spawn>"
           "<spawn><x>512</x><y>400</y><z>-512</z><yaw>1.23598</yaw></spawn>"
           "<spawn><x>512</x><y>400</y><z>512</z><yaw>1.73037</yaw></spawn>"
           "<spawn><x>-512</x><y>400</y><z>512</z><yaw>0.247196</yaw></spawn>"
           "</world></map>";
}

void World::clear() {
    m_polygons.clear();
    m_spawns.clear();
    m_items.clear();
    m_triggers.clear();
    m_flatColours.clear();
    // The index would name polygons that are gone.
    m_index.clear();
    m_loaded = false;
}

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;  // texture angles are given in degrees

bool isZero(const Vector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

void computeTextureCoordinates(Polygon& p) {
    const int a = primary_axis(p.n);
    // s and t use the two other axes in cyclic order: a = 1 gives u = 2 (z) and w = 0 (x).
    const int u = (a + 1) % 3, w = (a + 2) % 3;
    const float theta = p.texangle * kRadiansPerDegree;
    const float cosT = std::cos(theta), sinT = std::sin(theta);
    for (Vertex& vertex : p.vertices) {
        const Vector& pos = vertex.position;
        // With texangle 0, both extra scales 1 and texscale 512, s = pos[u] / 512 and t = pos[w] /
        // 512, so a 1024-unit wall spans two repeats; other angles rotate (s, t) by theta.
        vertex.s = (pos[u] * p.texscales * cosT - sinT * p.texscalet * pos[w]) / p.texscale;
        vertex.t = (cosT * p.texscalet * pos[w] + pos[u] * p.texscales * sinT) / p.texscale;
    }
}

// Map makers hear about polygons whose vertices stray more than one unit from one plane.
void reportPlanarity(const Polygon& p) {
    float lowest = kFloatMax, highest = -kFloatMax;
    for (const Vertex& vertex : p.vertices) {
        // This is the distance along n. A polygon left with a zero normal gets height 0 for every
        // vertex and is never reported.
        const float height = dot(p.n, vertex.position);
        if (height < lowest) lowest = height;
        if (height > highest) highest = height;
    }
    if (highest - lowest > 1.0f) {
        std::ostringstream line;
        line << ": [" << lowest << ", " << highest << "\n";
        std::cerr << line.str() << std::flush;
    }
}

}  // namespace

void World::updatePolygon(Polygon& p) {
    // This returns before n, d and the box are recomputed, so those keep whatever they held
    // before.
    if (p.vertices.size() < 3) {
        p.valid = 0;
        return;
    }
    const Vector& a = p.vertices[0].position;
    p.n = cross(p.vertices[1].position - a, p.vertices[2].position - a);
    p.valid = 0;
    if (!isZero(p.n)) {
        p.n = normalize(p.n);
        // Coordinates near the float limits overflow the normal; such a polygon has no usable
        // plane and stays in the map without collision, like one with collinear corners.
        if (isFinite(p.n) && !isZero(p.n))
            p.valid = 1;
        else
            p.n = {};
    }
    // d is computed even without a usable plane; there n is zero, and so is d.
    p.d = -dot(p.n, a);
    p.min = {kFloatMax, kFloatMax, kFloatMax};
    p.max = {-kFloatMax, -kFloatMax, -kFloatMax};
    for (const Vertex& vertex : p.vertices) {
        const Vector& v = vertex.position;
        if (v.x < p.min.x) p.min.x = v.x;
        if (v.y < p.min.y) p.min.y = v.y;
        if (v.z < p.min.z) p.min.z = v.z;
        if (v.x > p.max.x) p.max.x = v.x;
        if (v.y > p.max.y) p.max.y = v.y;
        if (v.z > p.max.z) p.max.z = v.z;
    }
    if (!p.forceuv) computeTextureCoordinates(p);
    reportPlanarity(p);
}

void World::buildIndex() { m_index.build(m_polygons); }

void World::queryBox(const Vector& min, const Vector& max, PolygonList& list) const {
    m_index.query(min, max, list);
}

void World::querySweep(const Vector& min, const Vector& max, const Vector& direction, float t,
                       PolygonList& list) const {
    Vector lo = min, hi = max;
    // Only the leading side moves: min.x 0, max.x 10, direction.x -2 and t 3 give lo.x -6 and hi.x
    // 10. A zero component leaves both sides as they are.
    auto grow = [t](float dir, float& low, float& high) {
        if (dir > 0.0f) high = high + t * dir;
        if (dir < 0.0f) low = low + t * dir;
    };
    grow(direction.x, lo.x, hi.x);
    grow(direction.y, lo.y, hi.y);
    grow(direction.z, lo.z, hi.z);
    m_index.query(lo, hi, list);
}

}  // namespace va
