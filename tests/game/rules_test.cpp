/*
 * Tests player creation and destruction, spawn events, angle lock, ping, running out of entity
 * slots, match start and end, and spawn-point choice. Failures are read back from errorText(), and
 * clearError() is called before each failure whose text is compared. Numeric game->event codes
 * select the action: 4 spawns, 14 starts a match and 15 ends it.
 */
#include "game_fixture.h"

namespace va::test {
namespace {

class PlayersTest : public GameFixture {
protected:
    PlayersTest() { useMap(flatRoom()); }
};

// Id 8 is refused as full, and a second create or destroy on the same id fails with its own
// message.
TEST_F(PlayersTest, CreateAndDestroyReportTheirFailures) {
    EXPECT_FALSE(game->create_player(gs, *world, 8));
    EXPECT_EQ(game->errorText(), "can't create player: game is full");
    game->clearError();
    ASSERT_TRUE(game->create_player(gs, *world, 3));
    EXPECT_FALSE(game->create_player(gs, *world, 3));
    EXPECT_EQ(game->errorText(), "can't create player: gent_t 3 already exists");
    game->clearError();
    EXPECT_TRUE(game->destroy_player(gs, *world, 3));
    EXPECT_FALSE(game->destroy_player(gs, *world, 3));
    EXPECT_EQ(game->errorText(), "can't destroy player: gent_t 3 is not a player");
}

// The game time is set before creation, so join_time and the input time both read 5000. The
// angle-lock counter starts at 2 and the spawn height is 200.
TEST_F(PlayersTest, ASpawnedPlayerStartsWithTheStartValues) {
    gs.game_time = 5000;
    ASSERT_TRUE(game->create_player(gs, *world, 0));
    const PlayerEnt& p = player(0);
    EXPECT_EQ(p.type, kEntPlayer);
    EXPECT_EQ(p.health, 100);
    EXPECT_EQ(p.armor, 50);
    EXPECT_EQ(p.slugs, 20);
    EXPECT_EQ(p.join_time, 5000u);
    EXPECT_EQ(p.teleported, 1);
    EXPECT_EQ(p.pflags & kAngleLockMask, 2u);
    EXPECT_EQ(gs.input[0].time, 5000u);
    EXPECT_EQ(p.pos.y, 200.0f);
    EXPECT_EQ(countEvents(272), 1);
}

TEST_F(PlayersTest, ASpectatorSlotBecomesAPlayer) {
    gs.ent[2].head.type = kEntSpectator;
    EXPECT_TRUE(game->create_player(gs, *world, 2));
    EXPECT_EQ(player(2).type, kEntPlayer);
}

// A spawn that fails because the player does not exist leaves the whole state byte-for-byte
// unchanged. With an empty World, an existing player still fails because no world is loaded.
TEST_F(PlayersTest, SpawnFailuresChangeNothing) {
    GameState before = gs;
    EXPECT_FALSE(game->event(gs, *world, 4, 1, 0, 0, nullptr));
    EXPECT_EQ(game->errorText(), "can't spawn player 1: player does not exist");
    EXPECT_EQ(std::memcmp(&before, &gs, sizeof gs), 0);
    World empty;
    gs.ent[1].head.type = kEntPlayer;
    game->clearError();
    EXPECT_FALSE(game->event(gs, empty, 4, 1, 0, 0, nullptr));
    EXPECT_EQ(game->errorText(), "can't spawn player 1: world not loaded");
}

TEST_F(PlayersTest, AngleLockKeepsTheSpawnViewForTwoSteps) {
    addPlayer(0, "a", {0, 200, 0});
    const uint16_t spawnYaw = player(0).yaw;
    hold(0, 0, 1234);
    step();
    EXPECT_EQ(player(0).yaw, spawnYaw);  // counter 2 -> 1
    step();
    EXPECT_EQ(player(0).yaw, 1234);  // counter 1 -> 0: the input's angles
}

// Ping is the game time minus the command time, floored at 0. Player 1's command time equals the
// old game time, so after a step of 40 it reads 40. Player 0 is still 960 ahead, so it reads 0.
TEST_F(PlayersTest, PingIsZeroWhenTheCommandTimeIsAhead) {
    addPlayer(0, "a", {0, 200, 0});
    gs.ent[1].head.type = kEntSpectator;
    gs.input[0].time = gs.game_time + 1000;
    gs.input[1].time = gs.game_time;
    step(40);
    EXPECT_EQ(gs.player[0].ping, 0);
    EXPECT_EQ(gs.player[1].ping, 40);
}

// Every dynamic slot is filled with triggers, so nothing new can be created.
TEST_F(PlayersTest, RunningOutOfSlotsCreatesNothingButStillSpendsTheShot) {
    addPlayer(0, "a", {0, 200, 0});
    step(33, 3);
    for (int slot = kFirstDynamicEntity; slot < kMaxEntities; ++slot)
        gs.ent[slot].head.type = kEntTrigger;
    game->clearError();
    hold(0, input::kFireRocket);
    step();
    // The rocket still spends its ammunition, going from 40 to 39, and starts the fire delay, even
    // though no rocket entity exists.
    EXPECT_EQ(player(0).rockets, 39);
    EXPECT_GT(player(0).next_fire, gs.game_time);
    EXPECT_EQ(countType(kEntRocket), 0);
    EXPECT_NE(game->errorText().find("couldn't get free gent_t: overflow"), std::string::npos);
    hold(0, input::kFireShaft);
    step(1000);
    EXPECT_EQ(player(0).beam, 0u);  // no beam could be made: it names none
    // Once the slots are freed, holding fire gives the player a beam in a real slot.
    for (int slot = kFirstDynamicEntity; slot < kMaxEntities; ++slot)
        gs.ent[slot].head.type = kEntFree;
    step(1000);
    EXPECT_EQ(gs.ent[player(0).beam].head.type, kEntBeam);
}

// Starting a match frees the dynamic entities such as the rocket in slot 100. It also kills and
// resets every player, with respawn set 1000 later, while spectators stay as they are.
TEST_F(PlayersTest, MatchStartAndEndResetTheMapAndPutPlayersOutOfPlay) {
    MapBuilder map = flatRoom();
    map.item("item_armor", {0, 201, 0}, 25000, 100);
    useMap(map);
    addPlayer(0, "a", {0, 201, 0});
    gs.ent[1].head.type = kEntSpectator;
    player(0).frags = 3;
    step(500);
    gs.ent[100].head.type = kEntRocket;
    ASSERT_TRUE(game->event(gs, *world, 14, 0, 0, 0, nullptr));
    EXPECT_TRUE(gs.match_on);
    EXPECT_EQ(gs.match_start, gs.game_time);
    EXPECT_EQ(gs.ent[100].head.type, kEntFree);
    EXPECT_EQ(countType(kEntItem), 1);
    EXPECT_TRUE(player(0).dead);
    EXPECT_EQ(player(0).health, 0);
    EXPECT_EQ(player(0).frags, 0);
    EXPECT_EQ(player(0).join_time, gs.game_time);
    EXPECT_EQ(player(0).respawn_at, gs.game_time + 1000);
    EXPECT_EQ(gs.ent[1].head.type, kEntSpectator);
    step(1000);
    EXPECT_FALSE(player(0).dead);  // respawned in its think
    player(0).frags = 2;
    ASSERT_TRUE(game->event(gs, *world, 15, 0, 0, 0, nullptr));
    EXPECT_FALSE(gs.match_on);
    EXPECT_EQ(player(0).frags, 2);  // ending keeps the scores
    // Event code 99 still returns true.
    EXPECT_TRUE(game->event(gs, *world, 99, 0, 0, 0, nullptr));
}

// Over 600 respawns from x = -6000, the walk's odds predict about 300 at the farthest spawn and
// about 150 at the nearest. The test checks against the bounds 240 and 200.
TEST_F(PlayersTest, ADeadPlayerPrefersFarSpawns) {
    MapBuilder map;
    map.room({-8192, 0, -8192}, {8192, 4096, 8192});
    map.spawn({-6000, 200, 0}).spawn({0, 200, 0}).spawn({6000, 200, 0});
    useMap(map);
    addPlayer(0, "a", {-6000, 200, 0});
    int far = 0, near = 0;
    for (int i = 0; i < 600; ++i) {
        place(0, {-6000, 200, 0});
        player(0).dead = 1;
        ASSERT_TRUE(game->event(gs, *world, 4, 0, 0, 0, nullptr));
        far += player(0).pos.x == 6000.0f;
        near += player(0).pos.x == -6000.0f;
    }
    // The walk from the farthest takes each point with even odds: 1/2, 1/4, and 1/4 for the last.
    EXPECT_GT(far, 240);
    EXPECT_LT(near, 200);
}

// When the map has a single spawn point, the second player is placed on top of the first and
// telefrags it.
TEST_F(PlayersTest, TheOnlySpawnIsUsedEvenWhenOccupied) {
    MapBuilder map;
    map.room({-4096, 0, -4096}, {4096, 4096, 4096});
    map.spawn({0, 200, 0});
    useMap(map);
    addPlayer(0, "a", {0, 200, 0});
    addPlayer(1, "b", {0, 200, 0});  // spawned onto player 0: a telefrag
    EXPECT_EQ(player(1).pos, (Vec3{0, 200, 0}));
    EXPECT_TRUE(player(0).dead);
    EXPECT_EQ(messages.str(), "'b' telefragged 'a'.  And 'a' was like, 'OMG!'\n");
}

}  // namespace
}  // namespace va::test
