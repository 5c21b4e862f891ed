// The shipped maps as files in the game directory: they load cleanly, hold what a game needs,
// are closed, and every spawn and teleport arrival is a place where a ball can stand.
#include "game/shipped_maps.h"
#include "maps/shipped_map.h"

#include "world/collision.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>

namespace va::test {
namespace {

// Directions spread evenly over the sphere (a Fibonacci lattice), none exactly along an axis.
std::vector<Vector> sphereDirections(int count) {
    // Builds the list one point at a time in index order, so the same count always gives the same
    // directions in the same order.
    std::vector<Vector> out;
    // The golden angle, about 2.4 radians: each point turns that far round the y axis from the one
    // before, so no two points line up in a column.
    const float golden = std::numbers::pi_v<float> * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i) {
        // Heights step evenly from top to bottom, offset by half a step so that neither pole is
        // ever reached; with count 2000 the first y is 1 - 1/2000 = 0.9995 and the last is
        // -0.9995.
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(count);
        // r is the ring radius at height y, which keeps each direction at unit length; the 0.1
        // offset keeps the first point off the x axis, where an angle of 0 would give it z = 0.
        const float r = std::sqrt(1.0f - y * y), a = golden * float(i) + 0.1f;
        out.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
    return out;
}

// Where a ball is put by the rules: spawn points and teleport arrivals.
struct StandingPlace {
    std::string what;
    Vector position;
    uint16_t yaw;
};

// Spawns come first, then teleport arrivals; a teleport's number is its index among all triggers,
// so the numbers can have gaps.
std::vector<StandingPlace> standingPlaces(const World& world) {
    std::vector<StandingPlace> out;
    for (size_t i = 0; i < world.spawns().size(); ++i)
        out.push_back(
            {"spawn " + std::to_string(i), world.spawns()[i].position, world.spawns()[i].yaw});
    for (size_t i = 0; i < world.triggers().size(); ++i) {
        const TriggerRecord& t = world.triggers()[i];
        // Only teleporters put a ball somewhere; push and kill triggers add no place.
        if (t.name == "trigger_teleport")
            out.push_back({"teleport arrival " + std::to_string(i), t.p, t.yaw});
    }
    return out;
}

Vector yawDirection(uint16_t yaw) {
    // A full 0..65535 range of yaw covers one turn, so 0 looks along -z and 16384 looks almost
    // exactly along +x.
    const float radians = float(yaw) * (2.0f * std::numbers::pi_v<float> / 65535.0f);
    return {std::sin(radians), 0.0f, -std::cos(radians)};
}

class ShippedMaps : public ::testing::Test {
protected:
    // Runs before every test, so each test gets its own freshly loaded maps; a map that fails to
    // load ends SetUp at its ASSERT and the test fails.
    void SetUp() override {
        for (const Arena& arena : arenas()) {
            std::string diagnostics;
            auto world = loadShippedMap(arena.name, &diagnostics);
            ASSERT_NE(world, nullptr) << arena.name << " does not load";
            EXPECT_EQ(world->errorText(), "") << arena.name;
            EXPECT_EQ(diagnostics, "") << arena.name << " printed diagnostics while loading";
            maps.emplace(arena.name, std::move(world));
        }
    }

    // Keyed by arena name, so tests visit the maps sorted by name.
    std::map<std::string, std::unique_ptr<World>> maps;
};

TEST_F(ShippedMaps, EveryOneLoadsWithValidPolygonsAndEnoughSpawns) {
    // Equal counts, with every name in kShippedMaps found among the loaded maps, tie the arenas
    // that were loaded to the shipped list.
    EXPECT_EQ(maps.size(), kShippedMaps.size());
    for (const char* name : kShippedMaps) {
        ASSERT_EQ(maps.count(name), 1u) << name;
        const World& world = *maps.at(name);
        EXPECT_GE(world.spawns().size(), 8u) << name;
        for (size_t i = 0; i < world.polygons().size(); ++i)
            EXPECT_TRUE(world.polygons()[i].valid) << name << " polygon " << i;
        for (const TriggerRecord& t : world.triggers())
            EXPECT_TRUE(t.polygon.valid) << name << " " << t.name;
    }
}

TEST_F(ShippedMaps, EveryMapHasAllItemKindsWithSensibleRespawnTimes) {
    // Respawn windows in milliseconds: health and armor come back after 20 to 30 seconds,
    // ammunition after 10 to 15.
    const struct {
        const char* name;
        int shortestMs, longestMs;
    } kinds[] = {
        {"item_health", 20000, 30000},       {"item_armor", 20000, 30000},
        {"item_ammo_rockets", 10000, 15000}, {"item_ammo_slugs", 10000, 15000},
        {"item_ammo_cells", 10000, 15000},
    };
    for (const auto& [name, world] : maps) {
        std::map<std::string, int> seen;
        for (const ItemRecord& item : world->items()) {
            // Counts by name so that a kind missing from the map is caught after the loop;
            // seen[kind.name] there makes a zero entry for an absent kind, which then fails the
            // check.
            ++seen[item.name];
            EXPECT_GT(item.val, 0.0f) << name << " " << item.name;
            bool known = false;
            for (const auto& kind : kinds) {
                if (item.name != kind.name) continue;
                known = true;
                EXPECT_GE(item.rt, kind.shortestMs) << name << " " << item.name;
                EXPECT_LE(item.rt, kind.longestMs) << name << " " << item.name;
            }
            // An item whose name is not in the table fails here, even when its value is positive.
            EXPECT_TRUE(known) << name << " " << item.name;
        }
        for (const auto& kind : kinds)
            EXPECT_GE(seen[kind.name], 1) << name << " lacks " << kind.name;
    }
}

TEST_F(ShippedMaps, TeleportersJumpPadsAndAPit) {
    // Kill triggers are summed over all maps, so a single pit anywhere is enough, while
    // teleporters and pads are checked map by map.
    int kills = 0;
    for (const auto& [name, world] : maps) {
        int teleporters = 0, pads = 0;
        for (const TriggerRecord& t : world->triggers()) {
            teleporters += t.name == "trigger_teleport";
            pads += t.name == "trigger_push";
            kills += t.name == "trigger_kill";
        }
        EXPECT_GE(teleporters, 2) << name;
        EXPECT_GE(pads, 1) << name;
    }
    EXPECT_GE(kills, 1);
}

TEST_F(ShippedMaps, BallsStandFreeAboveAFloorLookingIntoTheRoom) {
    for (const auto& [name, world] : maps) {
        for (const StandingPlace& place : standingPlaces(*world)) {
            const std::string where = name + " " + place.what;
            Sphere ball{place.position, kRadius};
            // Any overlap with the map would move the ball's centre, so the exact equality checks
            // below pass only when the spot is clear of walls.
            push_sphere_out(*world, ball, 4.0f, 0.99f * kRadius);
            EXPECT_EQ(ball.centre.x, place.position.x) << where;
            EXPECT_EQ(ball.centre.y, place.position.y) << where;
            EXPECT_EQ(ball.centre.z, place.position.z) << where;

            Contact below;
            ASSERT_TRUE(trace_ray_world(*world, place.position, {0, -1, 0}, 100000, below))
                << where;
            // A normal with y above 0.7 means the floor is tilted less than about 45.6 degrees; t
            // below kRadius + 64 lets the ball float at most 64 units above resting on it.
            EXPECT_GT(below.normal.y, 0.7f) << where;
            EXPECT_LT(below.t, kRadius + 64.0f) << where << " stands too high";

            // A ball can run at least a few lengths the way it looks.
            Contact ahead;
            const Vector look = yawDirection(place.yaw);
            // Sweeps the whole ball, not a ray, 1024 units along the spawn's yaw; any contact on
            // the way counts as a wall in its face.
            const bool blocked = sweep_sphere_world(*world, ball, look, 1024, ahead);
            EXPECT_FALSE(blocked) << where << " faces a wall " << ahead.t << " away";
        }
    }
}

TEST_F(ShippedMaps, RaysFromEveryStandingPlaceAndItemHitAWallInsideTheMap) {
    // 2000 directions are dense enough that a gap in the walls is likely to let at least one ray
    // through.
    const std::vector<Vector> directions = sphereDirections(2000);
    for (const auto& [name, world] : maps) {
        const MapBounds bounds(*world);
        std::vector<StandingPlace> origins = standingPlaces(*world);
        for (const ItemRecord& item : world->items())
            origins.push_back({item.name, item.position, 0});
        for (const StandingPlace& origin : origins) {
            int misses = 0;
            for (const Vector& d : directions) {
                Contact hit;
                // Within a unit: a hit on a boundary wall carries the rounding of the ray's t.
                const Vector& p = hit.point;
                // A miss is a ray that reaches no polygon within 100000 units or one that hits
                // beyond the bounds by more than a unit; one miss from any origin means the map is
                // open there.
                if (!trace_ray_world(*world, origin.position, d, 100000, hit) ||
                    !bounds.contains(p.x, p.y, p.z, 1.0f))
                    ++misses;
            }
            EXPECT_EQ(misses, 0) << name << " " << origin.what << " sees out of the map";
        }
    }
}

TEST_F(ShippedMaps, EveryTextureTheyNameIsInTheGameDirectory) {
    // debug.bmp too: polygons without a texture name get it, and so do those whose texture fails.
    std::set<std::string> names{"debug.bmp"};
    for (const auto& [name, world] : maps) {
        for (const Polygon& p : world->polygons()) names.insert(p.texname);
        for (const TriggerRecord& t : world->triggers()) names.insert(t.polygon.texname);
    }
    // With debug.bmp always present, this asks for at least four other names across all maps.
    EXPECT_GE(names.size(), 5u);
    for (const std::string& texture : names)
        EXPECT_TRUE(std::filesystem::is_regular_file(gameFile(texture))) << texture;
}

}  // namespace
}  // namespace va::test
