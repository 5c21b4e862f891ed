// Collision queries run for every moving ball on every simulation step, on the server and in
// every client's prediction. Each query is timed through the polygon index and as a walk over
// every polygon on the same generated arena (about 2,100 polygons), for balls of radius 200.
// Map loading is timed on 10 MB files of repeated tags.
#include "world/world.h"
#include "world/collision.h"

#include "world/generated_map.h"  // tests/world

#include <benchmark/benchmark.h>

#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kBallRadius = 200.0f;
constexpr size_t kQueries = 4096;

struct Sweep {
    va::Sphere sphere;
    va::Vector velocity{};
    float tMax;
};

struct Ray {
    va::Vector origin{}, direction{};
    float tMax;
};

// The arena and query sets, made once.
struct Scene {
    va::World world;
    va::PolygonList all;
    std::vector<Sweep> steps;        // one simulation step of a ball: up to 2000 units/s for 50 ms
    std::vector<Sweep> groundTests;  // 5 units straight down, as the movement's ground test
    std::vector<Ray> shortRays;      // rockets' steps, line of sight to a splash: up to 3000 units
    std::vector<Ray> longRays;       // rail shots and bots' wall probes: 100000 units

    Scene() {
        va::test::ArenaGenerator generator(2024);
        generator.fill(world);
        all.resize(world.polygons().size());
        std::iota(all.begin(), all.end(), 0u);
        auto point = [&] {
            return va::Vector{generator.uniform(200, 16184), generator.uniform(200, 1848),
                              generator.uniform(200, 16184)};
        };
        auto direction = [&](float scale) {
            return va::Vector{generator.uniform(-scale, scale), generator.uniform(-scale, scale),
                              generator.uniform(-scale, scale)};
        };
        for (size_t i = 0; i < kQueries; ++i) {
            steps.push_back({{point(), kBallRadius}, direction(2000), 0.05f});
            groundTests.push_back({{point(), kBallRadius}, {0, -1, 0}, 5.0f});
            shortRays.push_back(
                {point(), va::normalize(direction(1)), generator.uniform(100, 3000)});
            longRays.push_back({point(), va::normalize(direction(1)), 100000.0f});
        }
    }
};

const Scene& scene() {
    static const Scene instance;
    return instance;
}

// Runs one query after another over the set, each through `query` (query, contact) -> bool.
template <class Query, class Run>
void runQueries(benchmark::State& state, const std::vector<Query>& queries, Run&& query) {
    size_t i = 0;
    for (auto _ : state) {
        va::Contact contact;
        const bool hit = query(queries[i++ % queries.size()], contact);
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(contact);
    }
    state.counters["polygons"] = double(scene().world.polygons().size());
}

template <bool kIndexed> void sweeps(benchmark::State& state, const std::vector<Sweep>& queries) {
    const Scene& s = scene();
    runQueries(state, queries, [&s](const Sweep& q, va::Contact& contact) {
        return kIndexed ? va::sweep_sphere_world(s.world, q.sphere, q.velocity, q.tMax, contact)
                        : va::sweep_sphere_polygons(s.world, s.all, q.sphere, q.velocity, q.tMax,
                                                    contact);
    });
}

template <bool kIndexed> void rays(benchmark::State& state, const std::vector<Ray>& queries) {
    const Scene& s = scene();
    runQueries(state, queries, [&s](const Ray& q, va::Contact& contact) {
        return kIndexed
                   ? va::trace_ray_world(s.world, q.origin, q.direction, q.tMax, contact)
                   : va::trace_ray_polygons(s.world, s.all, q.origin, q.direction, q.tMax, contact);
    });
}

void BM_SweepSphereWorld_Step_Index(benchmark::State& state) { sweeps<true>(state, scene().steps); }
void BM_SweepSphereWorld_Step_BruteForce(benchmark::State& state) {
    sweeps<false>(state, scene().steps);
}
void BM_SweepSphereWorld_Ground_Index(benchmark::State& state) {
    sweeps<true>(state, scene().groundTests);
}
void BM_SweepSphereWorld_Ground_BruteForce(benchmark::State& state) {
    sweeps<false>(state, scene().groundTests);
}
void BM_TraceRayWorld_Short_Index(benchmark::State& state) { rays<true>(state, scene().shortRays); }
void BM_TraceRayWorld_Short_BruteForce(benchmark::State& state) {
    rays<false>(state, scene().shortRays);
}
void BM_TraceRayWorld_Long_Index(benchmark::State& state) { rays<true>(state, scene().longRays); }
void BM_TraceRayWorld_Long_BruteForce(benchmark::State& state) {
    rays<false>(state, scene().longRays);
}
BENCHMARK(BM_SweepSphereWorld_Step_Index);
BENCHMARK(BM_SweepSphereWorld_Step_BruteForce);
BENCHMARK(BM_SweepSphereWorld_Ground_Index);
BENCHMARK(BM_SweepSphereWorld_Ground_BruteForce);
BENCHMARK(BM_TraceRayWorld_Short_Index);
BENCHMARK(BM_TraceRayWorld_Short_BruteForce);
BENCHMARK(BM_TraceRayWorld_Long_Index);
BENCHMARK(BM_TraceRayWorld_Long_BruteForce);

void BM_PushSphereOut(benchmark::State& state) {
    const Scene& s = scene();
    size_t i = 0;
    for (auto _ : state) {
        va::Sphere sphere = s.groundTests[i++ % s.groundTests.size()].sphere;
        va::push_sphere_out(s.world, sphere, 4, 0.99f * kBallRadius);
        benchmark::DoNotOptimize(sphere);
    }
}
BENCHMARK(BM_PushSphereOut);

// 10 MB of one element repeated, inside a map that loads (or fails) because of it.
std::string repeatedTags(int kind) {
    const char* pieces[] = {
        "<spawn><x>1</x><y>2</y><z>3</z><yaw>90</yaw></spawn>",
        "<poly><point><x>1</x><y>2</y><z>3</z><r>1</r><g>1</g><b>1</b><a>1</a></point></poly>",
        "<point><x>1</x><y>2</y><z>3</z></point>",  // one polygon with very many points
        "<x>",                                      // many openings, no closing tag
        "<a><b></a></b>",                           // unknown elements
    };
    const std::string piece = pieces[kind];
    std::string body;
    body.reserve(10u << 20);
    while (body.size() < (10u << 20)) body += piece;
    switch (kind) {
    case 0:
        return "<map><world></world>" + body + "</map>";
    case 2:
        return "<map><world><poly>" + body + "</poly></world><spawn></spawn></map>";
    case 3:
        return "<map><world><poly><point>" + body + "</point></poly></world><spawn></spawn></map>";
    default:
        return "<map><world>" + body + "</world><spawn></spawn></map>";
    }
}

void BM_LoadRepeatedTags(benchmark::State& state) {
    const std::string text = repeatedTags(int(state.range(0)));
    for (auto _ : state) {
        std::istringstream in(text);
        va::World world;
        benchmark::DoNotOptimize(world.load(in));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadRepeatedTags)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
