// The client predicts its own ball with the server's rules: the same state and input must give
// the same bits.
#include "game_fixture.h"

#include "game/random.h"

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
        if (r % 5 == 0) cmd.flags = r & (input::kForward | input::kBack | input::kLeft | input::kRight | input::kJump);
        cmd.yaw = uint16_t(cmd.yaw + (r % 2001) - 1000);
        cmd.pitch = int16_t(std::clamp(int(cmd.pitch) + int((r >> 11) % 1001) - 500, -16384, 16383));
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

}  // namespace
}  // namespace va::test
