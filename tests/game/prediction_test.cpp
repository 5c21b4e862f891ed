// The client predicts its own ball with the server's rules: the same state and input must give
// the same bits, step by step and over the moves that slide along normals, normalise directions
// or start on the server alone (pads, rockets).
#include "game_fixture.h"

#include "game/random.h"

#include <cstring>
#include <optional>

namespace va::test {
namespace {

// A room with a ramp, a steep slope and a pillar: walls, slopes and corners to slide along.
MapBuilder obstacleCourse() {
    MapBuilder map;
    map.room({-6000, 0, -6000}, {6000, 5000, 6000});
    map.poly({{-1000, 0, 1000}, {-1000, 0, 3000}, {2000, 1200, 3000}, {2000, 1200, 1000}});
    map.poly({{-3000, 0, -3000}, {-3000, 0, -1000}, {-2000, 2500, -1000}, {-2000, 2500, -3000}});
    map.pillar({1500, 0, -2500}, {2500, 3000, -1500});
    map.spawn({-4000, kFloorY, -4000}).spawn({4000, kFloorY, 4000}).spawn({-4000, kFloorY, 4000});
    return map;
}

// Changing inputs from a fixed sequence: moves, jumps, turns, looking up and down.
struct InputScript {
    uint32_t state;
    void next(InputCmd& cmd) {
        state = state * 1103515245u + 12345u;
        const uint32_t r = state >> 8;
        if (r % 5 == 0)
            cmd.flags =
                r & (input::kForward | input::kBack | input::kLeft | input::kRight | input::kJump);
        cmd.yaw = uint16_t(cmd.yaw + (r % 2001) - 1000);
        cmd.pitch =
            int16_t(std::clamp(int(cmd.pitch) + int((r >> 11) % 1001) - 500, -16384, 16383));
        cmd.time += 33;
        ++cmd.cmdseq;
    }
};

class PredictionTest : public GameFixture {
protected:
    PredictionTest() { useMap(obstacleCourse()); }
};

TEST_F(PredictionTest, PredictComputesWhatAdvanceComputesForTheOwnPlayer) {
    addPlayer(0, "own", {-4000, kFloorY, -4000});
    addPlayer(1, "a", {4000, kFloorY, 4000});
    addPlayer(2, "b", {-4000, kFloorY, 4000});
    InputScript scripts[3] = {{1}, {2}, {3}};
    const uint32_t steps[] = {33, 33, 34, 16, 50, 33, 0, 33};
    for (int i = 0; i < 600; ++i) {
        for (int id = 0; id < 3; ++id) scripts[id].next(gs.input[id]);
        const uint32_t dt = steps[i % 8];
        GameState predicted = gs;
        predicted.game_time += dt;
        ASSERT_TRUE(game->predict(predicted, *world, 0, dt));
        game->advance(gs, *world, dt);
        const PlayerEnt &server = gs.ent[0].pl, &client = predicted.ent[0].pl;
        ASSERT_EQ(std::memcmp(&server.pos, &client.pos, sizeof(Vec3) * 3), 0) << "step " << i;
        ASSERT_EQ(server.next_jump, client.next_jump) << "step " << i;
        if ((server.pflags & kAngleLockMask) == 0) ASSERT_EQ(server.yaw, client.yaw);
        ASSERT_EQ(server.health, client.health);
    }
    // The script made the ball go places.
    EXPECT_GT(length(gs.ent[0].pl.pos - Vec3{-4000, kFloorY, -4000}), 100.0f);
}

TEST_F(PredictionTest, TheSameStateAndInputsGiveTheSameBytes) {
    auto play = [&] {
        std::memset(&gs, 0, sizeof gs);
        load_game_vars(vars, gs);
        srand(7);
        game->event(gs, *world, 1, 0, 0, 0, nullptr);
        for (int id = 0; id < 4; ++id) game->create_player(gs, *world, id);
        InputScript scripts[4] = {{11}, {12}, {13}, {14}};
        for (int i = 0; i < 300; ++i) {
            for (int id = 0; id < 4; ++id) {
                scripts[id].next(gs.input[id]);
                gs.input[id].flags |= (i / 20 % 4 == id) ? (input::kFireRail << (i % 3)) : 0;
            }
            game->advance(gs, *world, 33);
        }
        return gs;
    };
    const GameState first = play();
    const GameState second = play();
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
}

constexpr uint32_t kRun = input::kForward | input::kRight;  // diagonal: forward and side at once
// Yaw 0 looks along -z (north), kYawEast along +x.
constexpr uint16_t kYawOffTheAxes = 5000;
constexpr uint16_t kYawNorthEast = 8192;
constexpr uint16_t kYawEastNorthEast = 12288;
constexpr uint16_t kYawNorthWest = 57344;
constexpr int16_t kPitchHalfDown = 8192;  // 45 degrees below the horizon

// The obstacle course with a jump pad in its north-east quarter.
MapBuilder courseWithPad() {
    MapBuilder map = obstacleCourse();
    map.trigger("trigger_push",
                {{3000, 10, 3000}, {3000, 10, 3600}, {3600, 10, 3600}, {3600, 10, 3000}}, {},
                {700, 2200, -300});
    return map;
}

class PredictedMoves : public GameFixture {
protected:
    PredictedMoves() { useMap(courseWithPad()); }
};

const PlayerEnt& own(const GameState& gs) { return gs.ent[0].pl; }

// Predicted as the client does: from one state, over many steps, its own ball only.
TEST_F(PredictedMoves, TheServerAndThePredictionAgreeToTheBit) {
    const struct {
        const char* what;
        Vec3 at;
        uint16_t yaw;
        int16_t pitch;
        std::optional<Vec3> other;  // a second ball standing there
        // Held on the server alone until ready() holds: what prediction leaves to the server
        // (pads, rockets) happens here, and the comparison starts from the state it left.
        uint32_t leadIn;
        bool (*ready)(const PlayerEnt&);
        uint32_t held;  // while the prediction is compared
        int steps;
        bool (*went)(const GameState&);  // true after some compared step: the move happened
    } cases[] = {
        {"diagonal run and jumps on the flat",
         {-4000, kFloorY, 4000},
         kYawOffTheAxes,
         0,
         {},
         0,
         nullptr,
         kRun | input::kJump,
         90,
         [](const GameState& s) { return own(s).pos.y > kFloorY + 100; }},
        {"diagonal run up the ramp and off its side",
         {-2000, kFloorY, 1400},
         kYawEastNorthEast,
         0,
         {},
         0,
         nullptr,
         kRun,
         90,
         [](const GameState& s) { return own(s).pos.y > kFloorY + 600; }},
        {"rolling down the ramp",
         {1500, kFloorY + 1000, 2000},
         0,
         0,
         {},
         0,
         nullptr,
         0,
         60,
         [](const GameState& s) { return own(s).vel.x < -100; }},
        {"jumping at the steep slope",
         {-4500, kFloorY, -2600},
         kYawEastNorthEast,
         0,
         {},
         0,
         nullptr,
         kRun | input::kJump,
         90,
         [](const GameState& s) { return own(s).pos.x > -3200; }},
        {"into the pillar's corner",
         {3500, kFloorY, -400},
         kYawNorthWest,
         0,
         {},
         0,
         nullptr,
         input::kForward,
         60,
         [](const GameState& s) { return own(s).pos.z < -1700; }},
        {"round another ball",
         {0, kFloorY, -4500},
         kYawEast,
         0,
         Vec3{700, kFloorY, -3750},
         0,
         nullptr,
         kRun,
         60,
         [](const GameState& s) { return length(own(s).pos - s.ent[1].pl.pos) < 2 * kRadius + 2; }},
        {"launched by the jump pad",
         {2600, kFloorY, 3300},
         kYawEast,
         0,
         {},
         input::kForward,
         [](const PlayerEnt& p) { return p.pos.y > 600; },
         kRun,
         120,
         [](const GameState& s) { return own(s).vel.y < 0 && own(s).pos.y < 1000; }},
        {"knocked back by the own rocket",
         {-4000, kFloorY, -4000},
         kYawNorthEast,
         kPitchHalfDown,
         {},
         kRun | input::kFireRocket,
         [](const PlayerEnt& p) { return p.health < 100; },
         kRun,
         90,
         [](const GameState& s) { return own(s).pos.y > kFloorY + 100; }},
    };
    for (const auto& c : cases) {
        std::memset(&gs, 0, sizeof gs);
        load_game_vars(vars, gs);
        game->event(gs, *world, kEvResetMap, 0, 0, 0, nullptr);
        standingPlayer(0, c.at);
        if (c.other) standingPlayer(1, *c.other);
        hold(0, c.leadIn, c.yaw, c.pitch);
        for (int i = 0; c.ready && !c.ready(player(0)); ++i) {
            ASSERT_LT(i, 100) << c.what << ": the lead-in never got ready";
            step(33);
        }
        hold(0, c.held, c.yaw, c.pitch);
        GameState predicted = gs;
        bool went = false;
        for (int i = 0; i < c.steps; ++i) {
            predicted.game_time += 33;  // as the server's step advances it before moving anyone
            ASSERT_TRUE(game->predict(predicted, *world, 0, 33));
            step(33);
            const PlayerEnt &server = player(0), &client = predicted.ent[0].pl;
            ASSERT_EQ(std::memcmp(&server.pos, &client.pos, sizeof(Vec3) * 3), 0)
                << c.what << ", step " << i << ": server " << server.pos.x << " " << server.pos.y
                << " " << server.pos.z << ", predicted " << client.pos.x << " " << client.pos.y
                << " " << client.pos.z;
            went = went || c.went(gs);
        }
        EXPECT_TRUE(went) << c.what << " ends at " << player(0).pos.x << " " << player(0).pos.y
                          << " " << player(0).pos.z;
    }
}

}  // namespace
}  // namespace va::test
