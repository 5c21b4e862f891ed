// Baking one point light into the vertex colours of a whole map: one shadow ray per vertex from
// the light, each through the polygon index. Timed on vamap2 (the shipped map drawn in code,
// about 330 polygons) and on the generated index-test arena (about 2,100 polygons), with a walk
// over every polygon per ray beside it for comparison.
#include "editor/lighting.h"
#include "mapgen/arenas.h"
#include "world/collision.h"
#include "world/world.h"

#include "world/generated_map.h"  // tests/world

#include <benchmark/benchmark.h>

#include <iostream>
#include <numeric>
#include <string>

namespace {

struct LitMap {
    va::World world;
    va::Vector light{};  // above the first spawn, inside the map
};

void makeVamap2(LitMap& map) {
    for (const va::Arena& arena : va::arenas()) {
        if (std::string(arena.name) != "vamap2") continue;
        va::Layout layout;
        arena.draw(layout);
        if (!layout.build(map.world)) std::cerr << "vamap2: " << layout.error() << "\n";
    }
    if (!map.world.spawns().empty())
        map.light = map.world.spawns()[0].position + va::Vector{0, 200, 0};
}

void makeArena(LitMap& map) {
    va::test::ArenaGenerator generator(2024);
    generator.fill(map.world);
    map.light = {8192, 1024, 8192};
}

LitMap& vamap2() {
    static LitMap map;
    if (map.world.polygons().empty()) makeVamap2(map);
    return map;
}

LitMap& arena() {
    static LitMap map;
    if (map.world.polygons().empty()) makeArena(map);
    return map;
}

size_t vertexCount(const va::World& world) {
    size_t n = 0;
    for (const va::Polygon& polygon : world.polygons()) n += polygon.vertices.size();
    return n;
}

// The colours add up from one run to the next; the work per run is the same.
void bake(benchmark::State& state, LitMap& map) {
    for (auto _ : state) {
        va::bakePointLight(map.world, map.light, 1000.0f);
        benchmark::DoNotOptimize(map.world.polygons().data());
    }
    state.counters["polygons"] = double(map.world.polygons().size());
    state.counters["vertices"] = double(vertexCount(map.world));
}

// The same shadow rays walked over every polygon: what the index saves.
void bakeWithoutIndex(benchmark::State& state, const LitMap& source) {
    const va::World& world = source.world;
    va::PolygonList all(world.polygons().size());
    std::iota(all.begin(), all.end(), 0u);
    for (auto _ : state) {
        size_t lit = 0;
        for (const va::Polygon& polygon : world.polygons()) {
            for (const va::Vertex& vertex : polygon.vertices) {
                va::Contact blocker;
                lit += !va::trace_ray_polygons(world, all, source.light,
                                               vertex.position - source.light, 0.99f, blocker);
            }
        }
        benchmark::DoNotOptimize(lit);
    }
}

void BM_BakeOneLight_Vamap2(benchmark::State& state) { bake(state, vamap2()); }
void BM_BakeOneLight_Vamap2_WithoutIndex(benchmark::State& state) {
    bakeWithoutIndex(state, vamap2());
}
void BM_BakeOneLight_Arena(benchmark::State& state) { bake(state, arena()); }
void BM_BakeOneLight_Arena_WithoutIndex(benchmark::State& state) {
    bakeWithoutIndex(state, arena());
}

BENCHMARK(BM_BakeOneLight_Vamap2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BakeOneLight_Vamap2_WithoutIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BakeOneLight_Arena)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BakeOneLight_Arena_WithoutIndex)->Unit(benchmark::kMillisecond);

}  // namespace
