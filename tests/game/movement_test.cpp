/*
 * Checks ball movement in the flat room that the fixture constructor loads: jump timing, friction,
 * diagonal acceleration, slopes, walls and corners, contact between balls, zero-length steps,
 * flying and diving. Each test sets positions, velocities and held input, advances with step, and
 * compares the resulting position and velocity.
 */
#include "game_fixture.h"

namespace va::test {
namespace {

class MovementTest : public GameFixture {
protected:
    MovementTest() { useMap(flatRoom()); }
};

// Records the game time of every step in which next_jump changed, that is, every jump. Consecutive
// jumps must be at least 333 apart.
TEST_F(MovementTest, HoldingJumpJumpsEvery333MsAtMost) {
    // With a jump speed of 1 the ball is back on the ground at once, so only the jump delay limits
    // how often it can jump.
    setVar("g_jumpspeed", "1");  // a hop that lands at once
    standingPlayer(0, {0, kFloorY, 0});
    hold(0, input::kJump);
    std::vector<uint32_t> jumps;
    for (int i = 0; i < 30; ++i) {
        const uint32_t before = player(0).next_jump;
        step();
        if (player(0).next_jump != before) jumps.push_back(gs.game_time);
    }
    ASSERT_GE(jumps.size(), 2u);
    for (size_t i = 1; i < jumps.size(); ++i) EXPECT_GE(jumps[i] - jumps[i - 1], 333u);
}

// Both balls start at 1000 along x. Only the jumping one keeps exactly 1000 through the step,
// while the grounded one loses some to friction.
TEST_F(MovementTest, TheStepOfAJumpHasNoFriction) {
    standingPlayer(0, {0, kFloorY, 0});
    standingPlayer(1, {2000, kFloorY, 0});
    place(0, player(0).pos, {1000, 0, 0});
    place(1, player(1).pos, {1000, 0, 0});
    hold(0, input::kJump);
    step();
    EXPECT_EQ(player(0).vel.x, 1000.0f);
    EXPECT_GT(player(0).vel.y, 0.0f);
    EXPECT_LT(player(1).vel.x, 1000.0f);
}

// Forward and right together push along a longer vector. The diagonal speed must beat the straight
// speed by more than 1.25, below the factor of about 1.41 that a sum of two unit directions would
// give.
TEST_F(MovementTest, DiagonalInputAcceleratesAlongALongerVector) {
    standingPlayer(0, {-2000, kFloorY, 0});
    standingPlayer(1, {2000, kFloorY, 0});
    hold(0, input::kForward);
    hold(1, input::kForward | input::kRight);
    step(33, 15);  // close to top speed, still short of the walls
    const float straight = length(player(0).vel), diagonal = length(player(1).vel);
    EXPECT_GT(diagonal, 1.25f * straight);
}

// Twenty steps of 33 walking east must keep the ball within 1.5 units of the floor with no
// vertical speed.
TEST_F(MovementTest, WalkingOnFlatGroundKeepsTheHeight) {
    standingPlayer(0, {0, kFloorY, 0});
    hold(0, input::kForward, kYawEast);
    step(33, 20);
    EXPECT_NEAR(player(0).pos.y, kFloorY, 1.5f);
    EXPECT_GT(player(0).pos.x, 500.0f);
    EXPECT_EQ(player(0).vel.y, 0.0f);
}

// At x = 0 the slope's surface height is 2000. Raising the centre by kRadius / up puts it exactly
// one radius from the plane along the normal, and the extra 2 vertical units leave about 0.9 units
// of gap.
TEST_F(MovementTest, ASteepSlopeIsAir) {
    MapBuilder map = flatRoom();
    // Rises 2 units per unit along +x: the normal's up component is about 0.45.
    map.poly({{-1000, 0, -1000}, {-1000, 0, 1000}, {1000, 4000, 1000}, {1000, 4000, -1000}});
    useMap(map);
    const float up = 1.0f / std::sqrt(5.0f);  // normal (-2, 1, 0) / sqrt(5)
    standingPlayer(0, {0, 2000 + kRadius / up + 2.0f, 0});
    place(0, {0, 2000 + kRadius / up + 2.0f, 0});
    step(10);
    // Full gravity, none of it along the slope: the ball is in the air.
    EXPECT_FLOAT_EQ(player(0).vel.y, -30.0f);
    EXPECT_EQ(player(0).vel.x, 0.0f);
}

// This slope rises 1 per unit, so up is about 0.89 and the slope counts as ground. At x = 0 the
// surface height is 500.
TEST_F(MovementTest, AGentleSlopeIsGroundWithGravityAlongIt) {
    MapBuilder map = flatRoom();
    map.poly({{-1000, 0, -1000}, {-1000, 0, 1000}, {1000, 1000, 1000}, {1000, 1000, -1000}});
    useMap(map);
    const float up = 2.0f / std::sqrt(5.0f);  // normal (-1, 2, 0) / sqrt(5)
    standingPlayer(0, {0, 500 + kRadius / up + 1.0f, 0});
    place(0, {0, 500 + kRadius / up + 1.0f, 0});
    step();
    EXPECT_LT(player(0).vel.x, 0.0f);  // slides down the slope
    EXPECT_GT(player(0).vel.y, -100.0f);
}

// Starting 246 units from the wall at x = 4096 with 3000 along x, the ball reaches the wall within
// the step. The wall removes the x part of the velocity and keeps the z part.
TEST_F(MovementTest, AWallTakesTheVelocityIntoIt) {
    standingPlayer(0, {3850, kFloorY, 0});
    place(0, player(0).pos, {3000, 0, 1000});
    step();
    EXPECT_LE(player(0).pos.x, 4096 - kRadius);
    EXPECT_EQ(player(0).vel.x, 0.0f);
    EXPECT_GT(player(0).vel.z, 0.0f);  // slides along the wall
}

// Two walls remove both horizontal components of the velocity.
TEST_F(MovementTest, ACornerStopsTheBall) {
    standingPlayer(0, {3850, kFloorY, 3850});
    place(0, player(0).pos, {3000, 0, 3000});
    step();
    EXPECT_EQ(player(0).vel, (Vec3{0, 0, 0}));
    EXPECT_LE(player(0).pos.x, 4096 - kRadius);
    EXPECT_LE(player(0).pos.z, 4096 - kRadius);
}

// A ball at 20000 along x reaches the other ball in one step and must stop 1 to 1.5 units short of
// touching it.
TEST_F(MovementTest, PlayersStopShortOfEachOther) {
    standingPlayer(0, {0, kFloorY, 0});
    standingPlayer(1, {800, kFloorY, 0});
    place(0, player(0).pos, {20000, 0, 0});
    step();
    const float gap = player(1).pos.x - player(0).pos.x - 2 * kRadius;
    EXPECT_GT(gap, 1.0f);
    EXPECT_LT(gap, 1.5f);
}

TEST_F(MovementTest, AZeroStepMovesNothing) {
    standingPlayer(0, {0, kFloorY, 0});
    place(0, player(0).pos, {500, 0, 0});
    const Vec3 before = player(0).pos;
    step(0);
    EXPECT_EQ(player(0).pos, before);
}

// Two steps of 100 at 2000 along x take a flying ball from x = 3900 past the wall at 4096, and its
// height stays at exactly 1000.
TEST_F(MovementTest, FlyingIgnoresWallsAndGravity) {
    setVar("g_physicsmode", "1");
    standingPlayer(0, {3900, 1000, 0});
    place(0, {3900, 1000, 0}, {2000, 0, 0});
    step(100, 2);
    EXPECT_GT(player(0).pos.x, 4096.0f);
    EXPECT_EQ(player(0).pos.y, 1000.0f);
}

// Both balls start in the air at height 2000. Looking down at pitch 16000 must give at least 50
// more downward speed than looking level.
TEST_F(MovementTest, ADiveAddsDownwardSpeed) {
    standingPlayer(0, {-2000, 2000, 0});
    standingPlayer(1, {2000, 2000, 0});
    place(0, {-2000, 2000, 0});
    place(1, {2000, 2000, 0});
    hold(0, input::kForward, 0, 16000);  // looking steeply down
    hold(1, input::kForward, 0, 0);
    step();
    EXPECT_LT(player(0).vel.y, player(1).vel.y - 50.0f);
}

}  // namespace
}  // namespace va::test
