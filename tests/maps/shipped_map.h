// The shipped maps as the server reads them: the files the build wrote into the game directory.
#pragma once

#include "game/game_fixture.h"

#include "mapgen/arenas.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace va::test {

inline std::string gameFile(const std::string& name) {
    return std::string(VARENA_GAME_DIR) + "/" + name;
}

// The map loaded from its file; nullptr when it fails. Whatever the loader writes to standard
// error (planarity reports) ends up in diagnostics.
inline std::unique_ptr<World> loadShippedMap(const std::string& name,
                                             std::string* diagnostics = nullptr) {
    auto world = std::make_unique<World>();
    std::ifstream in(gameFile(name));
    if (!in) return nullptr;
    testing::internal::CaptureStderr();
    const bool loaded = world->load(in);
    const std::string printed = testing::internal::GetCapturedStderr();
    if (diagnostics) *diagnostics = printed;
    return loaded ? std::move(world) : nullptr;
}

// The box round all of a map's polygons: nothing of a game belongs outside it.
struct MapBounds {
    Vector lo{kFloatMax, kFloatMax, kFloatMax}, hi{-kFloatMax, -kFloatMax, -kFloatMax};

    explicit MapBounds(const World& world) {
        for (const Polygon& p : world.polygons()) {
            lo = {std::min(lo.x, p.min.x), std::min(lo.y, p.min.y), std::min(lo.z, p.min.z)};
            hi = {std::max(hi.x, p.max.x), std::max(hi.y, p.max.y), std::max(hi.z, p.max.z)};
        }
    }
    bool contains(float x, float y, float z, float margin = 0.0f) const {
        return x >= lo.x - margin && x <= hi.x + margin && y >= lo.y - margin &&
               y <= hi.y + margin && z >= lo.z - margin && z <= hi.z + margin;
    }
    bool contains(const Vec3& p) const { return contains(p.x, p.y, p.z); }
};

// The map's own plan, for what the file does not say: floor heights under a point, routes.
inline Layout shippedPlan(const Arena& arena) {
    Layout layout;
    World world;
    arena.draw(layout);
    EXPECT_TRUE(layout.build(world)) << arena.name << ": " << layout.error();
    return layout;
}

// A game on a shipped map with the server's default variables.
class ShippedGame : public GameFixture {
protected:
    void useShippedMap(const std::string& name) {
        world = loadShippedMap(name);
        ASSERT_NE(world, nullptr) << name;
        restart();
    }

    // A fresh state on the same map, as after a map change.
    void restart() {
        gs = GameState{};
        load_game_vars(vars, gs);
        game->event(gs, *world, kEvResetMap, 0, 0, 0, nullptr);
    }
};

// A yaw in the angle units of the input, as the map file stores degrees.
inline uint16_t yawUnits(float degrees) {
    return uint16_t(int32_t(degrees * kAngleUnitsPerDegree) & 0xffff);
}

}  // namespace va::test
