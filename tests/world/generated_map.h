// A generated arena for index tests and benchmarks: floor and ceiling tiles, outer walls, boxes
// standing on the floor and tilted ramps, about 2,100 polygons over 16384 x 2048 x 16384 units.
// Deterministic: the same polygons on every run.
#pragma once

#include "world/world.h"

#include <cstdint>
#include <vector>

namespace va::test {

// Builds the test arena from its own linear congruential generator. fill draws every random value
// in a fixed order, so a given seed always gives the same polygons, and later calls to uniform
// continue the same sequence.
class ArenaGenerator {
public:
    static constexpr float kSize = 16384.0f;
    static constexpr float kHeight = 2048.0f;
    static constexpr int kTiles = 16;
    static constexpr int kBoxes = 250;
    static constexpr int kRamps = 50;

    explicit ArenaGenerator(uint32_t seed = 12345) : m_state(seed) {}

    // A uniform float in [lo, hi).
    float uniform(float lo, float hi) {
        // Unsigned arithmetic wraps modulo 2^32, which is what this generator step relies on.
        m_state = m_state * 1664525u + 1013904223u;
        // The top 24 bits, scaled by 2^-24, give a fraction in [0, 1) in steps a float holds
        // exactly.
        return lo + (hi - lo) * float(m_state >> 8) * (1.0f / 16777216.0f);
    }

    // Gives 16 x 16 x 2 = 512 tiles, 16 x 4 = 64 wall pieces, 250 x 6 = 1500 box faces and 50
    // ramps, 2126 polygons in all.
    void fill(World& world) {
        world.clear();
        std::vector<Polygon>& out = world.polygons();
        // 16384 / 16 = 1024 units per tile.
        const float tile = kSize / kTiles;
        for (int i = 0; i < kTiles; ++i) {
            for (int k = 0; k < kTiles; ++k) {
                const float x0 = i * tile, z0 = k * tile;
                // Floor tiles face up and ceiling tiles face down, each with its corners listed in
                // the opposite order.
                quad(out, {x0, 0, z0}, {x0, 0, z0 + tile}, {x0 + tile, 0, z0 + tile},
                     {x0 + tile, 0, z0});
                quad(out, {x0, kHeight, z0}, {x0 + tile, kHeight, z0},
                     {x0 + tile, kHeight, z0 + tile}, {x0, kHeight, z0 + tile});
            }
        }
        for (int i = 0; i < kTiles; ++i) {
            const float a = i * tile, b = a + tile;
            // The four walls follow the same corner order and face into the arena.
            quad(out, {a, 0, 0}, {b, 0, 0}, {b, kHeight, 0}, {a, kHeight, 0});
            quad(out, {a, 0, kSize}, {a, kHeight, kSize}, {b, kHeight, kSize}, {b, 0, kSize});
            quad(out, {0, 0, a}, {0, kHeight, a}, {0, kHeight, b}, {0, 0, b});
            quad(out, {kSize, 0, a}, {kSize, 0, b}, {kSize, kHeight, b}, {kSize, kHeight, a});
        }
        for (int i = 0; i < kBoxes; ++i) {
            const float w = uniform(64, 512), h = uniform(64, 1024), d = uniform(64, 512);
            // Subtracting the size keeps each box inside the arena. Boxes and ramps may overlap
            // one another.
            const float x = uniform(0, kSize - w), z = uniform(0, kSize - d);
            box(out, {x, 0, z}, {x + w, h, z + d});
        }
        for (int i = 0; i < kRamps; ++i) {
            const float x = uniform(0, kSize - 512), z = uniform(0, kSize - 512);
            const float rise = uniform(64, 512);
            // A 512-unit square that rises along x from the floor to the chosen height.
            quad(out, {x, 0, z}, {x, 0, z + 512}, {x + 512, rise, z + 512}, {x + 512, rise, z});
        }
        // One default flat colour per polygon, so the colour list matches the polygon list in
        // size.
        world.flatColours().assign(out.size(), FlatColour{});
        // Built last, so the index covers every polygon added above.
        world.buildIndex();
    }

private:
    // Corners counter-clockwise seen from the side the face looks at.
    static void quad(std::vector<Polygon>& out, Vector a, Vector b, Vector c, Vector d) {
        Polygon p;
        for (const Vector& v : {a, b, c, d}) p.vertices.push_back(Vertex{v});
        World::updatePolygon(p);
        out.push_back(std::move(p));
    }

    // A closed box with its faces looking out.
    static void box(std::vector<Polygon>& out, Vector lo, Vector hi) {
        quad(out, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z});
        quad(out, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z});
        quad(out, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z});
        quad(out, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z});
        quad(out, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z});
        quad(out, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z});
    }

    // Shared by fill and uniform; tests keep drawing from it after fill to make random queries.
    uint32_t m_state;
};

}  // namespace va::test
