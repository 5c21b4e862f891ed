// Every way through a map that its plan promises, run by the real movement rules on the
// shipped file: stairs and ramps climbed by running, jump pads landing on their ledges,
// teleporters arriving, the pit killing.
#include "maps/shipped_map.h"

#include <cmath>

namespace va::test {
namespace {

class Routes : public ShippedGame {};

TEST_F(Routes, BallsGetWhereEachMapPromises) {
    for (const Arena& arena : arenas()) {
        const Layout plan = shippedPlan(arena);
        useShippedMap(arena.name);
        ASSERT_FALSE(plan.routes().empty()) << arena.name;
        for (const Route& route : plan.routes()) {
            const std::string what = std::string(arena.name) + ": " + route.what;
            float startFloor = 0.0f, goalFloor = 0.0f;
            ASSERT_TRUE(plan.floorAt(route.x, route.z, startFloor)) << what;
            ASSERT_TRUE(plan.floorAt(route.goalX, route.goalZ, goalFloor)) << what;
            restart();
            addPlayer(0, "runner", {route.x, startFloor + Layout::kStandHeight, route.z});
            hold(0, route.runs ? input::kForward : 0, yawUnits(route.yawDegrees));
            bool died = false;
            for (int step = 0; step < int(route.seconds * 30.0f); ++step) {
                this->step(33);
                died = died || player(0).dead;
            }
            if (route.deadly) {
                EXPECT_TRUE(died) << what;
                continue;
            }
            const Vec3 at = player(0).pos;
            EXPECT_FALSE(died) << what;
            EXPECT_LE(std::hypot(at.x - route.goalX, at.z - route.goalZ), route.radius)
                << what << " ends at " << at.x << " " << at.y << " " << at.z;
            EXPECT_NEAR(at.y, goalFloor + kRadius, 60.0f) << what << " ends off the goal's floor";
        }
    }
}

}  // namespace
}  // namespace va::test
