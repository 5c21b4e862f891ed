// The index must not change a single contact: every world query through it is compared bit for
// bit with the same walk over every polygon.
#include "world/collision.h"

#include "generated_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace va::test {
namespace {

bool sameBits(const Contact& a, const Contact& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class IndexAgreement : public ::testing::Test {
protected:
    IndexAgreement() {
        generator.fill(world);
        all.resize(world.polygons().size());
        std::iota(all.begin(), all.end(), 0u);
    }

    Vector randomPoint() {
        return {generator.uniform(-500, 16900), generator.uniform(-200, 2300),
                generator.uniform(-500, 16900)};
    }
    Vector randomDirection(float scale) {
        return {generator.uniform(-scale, scale), generator.uniform(-scale, scale),
                generator.uniform(-scale, scale)};
    }

    ArenaGenerator generator{777};
    World world;
    PolygonList all;
};

TEST_F(IndexAgreement, SpheresSweptThroughTheIndexMeetWhatEveryPolygonSays) {
    int contacts = 0;
    for (int i = 0; i < 5000; ++i) {
        const Sphere sphere{randomPoint(), generator.uniform(10, 300)};
        // Mostly steps of a frame, some long sweeps, some slow ones.
        const float scale = i % 10 == 0 ? 20000.0f : (i % 10 == 1 ? 1.0f : 2000.0f);
        const Vector velocity = randomDirection(scale);
        const float tMax = generator.uniform(0, 0.2f);
        Contact indexed, everything;
        const bool hit = sweep_sphere_world(world, sphere, velocity, tMax, indexed);
        ASSERT_EQ(hit, sweep_sphere_polygons(world, all, sphere, velocity, tMax, everything)) << i;
        ASSERT_TRUE(sameBits(indexed, everything)) << i;
        contacts += hit;
    }
    EXPECT_GT(contacts, 500);  // the queries do meet the map
}

TEST_F(IndexAgreement, RaysTracedThroughTheIndexHitWhatEveryPolygonSays) {
    int hits = 0;
    for (int i = 0; i < 5000; ++i) {
        const Vector origin = randomPoint();
        const Vector direction = randomDirection(1.0f);
        const float tMax = i % 2 ? 100000.0f : generator.uniform(0, 3000);
        Contact indexed, everything;
        const bool hit = trace_ray_world(world, origin, direction, tMax, indexed);
        ASSERT_EQ(hit, trace_ray_polygons(world, all, origin, direction, tMax, everything)) << i;
        ASSERT_TRUE(sameBits(indexed, everything)) << i;
        hits += hit;
    }
    EXPECT_GT(hits, 2000);
}

}  // namespace
}  // namespace va::test
