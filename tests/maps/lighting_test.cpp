// The shipped maps are lit: each file carries baked light that varies over the map, darker in the
// rooms' corners than in their middles and never black, and the generator writes the same bytes
// every time it runs.
#include "game/shipped_maps.h"
#include "maps/shipped_map.h"

#include "mapgen/map_lighting.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "world/collision.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace va::test {
namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isFloor(const Polygon& p) { return p.n.y > 0.7f; }

// How far from p a wall stands along the floor, looking along direction.
float wallDistance(const World& world, const Vector& p, const Vector& direction) {
    Contact hit;
    return trace_ray_world(world, p, direction, 100000, hit) ? hit.t : kFloatMax;
}

// The corners of a room: floor vertices where two walls meet at a right angle with the room in
// front of both, so that from just inside the corner both walls are right behind.
bool insideCorner(const World& world, const Vector& at, const Vector& a, const Vector& b) {
    const Vector inside = at + (a + b) * 32.0f + Vector{0, 32, 0};
    return wallDistance(world, inside, -a) < 64.0f && wallDistance(world, inside, -b) < 64.0f;
}

struct FloorLight {
    std::vector<float> corners, middles;  // brightness of the floor vertices
};

FloorLight floorLight(const World& world) {
    const Vector across[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    FloorLight light;
    for (const Polygon& floor : world.polygons()) {
        if (!isFloor(floor)) continue;
        for (const Vertex& v : floor.vertices) {
            const Vector above = v.position + Vector{0, 32, 0};
            float nearest = kFloatMax;
            for (const Vector& d : across)
                nearest = std::min(nearest, wallDistance(world, above, d));
            // Far from every wall: the middle of a room.
            if (nearest > 1024.0f) light.middles.push_back(brightness(v));
            for (int i = 0; i < 4; ++i)
                if (insideCorner(world, v.position, across[i], across[(i + 1) % 4]))
                    light.corners.push_back(brightness(v));
        }
    }
    return light;
}

float mean(const std::vector<float>& values) {
    float sum = 0.0f;
    for (const float v : values) sum += v;
    return values.empty() ? 0.0f : sum / float(values.size());
}

class LitMaps : public ::testing::TestWithParam<const char*> {};

TEST_P(LitMaps, LightVariesOverTheMapAndNothingIsBlack) {
    const auto world = loadShippedMap(GetParam());
    ASSERT_NE(world, nullptr);
    std::vector<float> light;
    for (const Polygon& p : world->polygons())
        for (const Vertex& v : p.vertices) {
            light.push_back(brightness(v));
            EXPECT_EQ(v.colour[0], v.colour[1]);  // white light
            EXPECT_EQ(v.colour[1], v.colour[2]);
            EXPECT_EQ(v.colour[3], 1.0f);
        }
    std::sort(light.begin(), light.end());
    const float lowest = light.front(), highest = light.back();
    const float tenth = light[light.size() / 10], ninetieth = light[light.size() * 9 / 10];
    EXPECT_GE(lowest, kAmbientLight) << "a vertex darker than the ambient light";
    EXPECT_LE(highest, 1.0f);
    EXPECT_GT(highest, 0.95f) << "nowhere near a lamp";
    EXPECT_GT(ninetieth - tenth, 0.3f) << "light spread " << tenth << " to " << ninetieth;
}

TEST_P(LitMaps, RoomCornersAreDarkerThanRoomMiddles) {
    const auto world = loadShippedMap(GetParam());
    ASSERT_NE(world, nullptr);
    const FloorLight light = floorLight(*world);
    ASSERT_GE(light.corners.size(), 8u);
    ASSERT_GE(light.middles.size(), 8u);
    EXPECT_LT(mean(light.corners), 0.8f * mean(light.middles))
        << light.corners.size() << " corners, " << light.middles.size() << " middles";
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, LitMaps, ::testing::ValuesIn(kShippedMaps));

TEST(LitMapFiles, TheGeneratorWritesTheSameBytesEveryTime) {
    TempDir again;
    const ProcessResult result = runProcess({VARENA_MAPGEN, again.path()}, "", again.path(), 120);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    for (const Arena& arena : arenas()) {
        const std::string built = readBytes(gameFile(arena.name));
        EXPECT_FALSE(built.empty()) << arena.name;
        EXPECT_TRUE(built == readBytes(again.file(arena.name))) << arena.name;
    }
}

}  // namespace
}  // namespace va::test
