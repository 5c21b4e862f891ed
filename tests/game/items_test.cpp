/*
 * Exercises item pickups, item respawn and placement limits, and the push, teleport and kill
 * triggers. Each test builds a small map on the fixture's flat room, loads it with useMap, adds a
 * standing player, moves it with place, runs step and then checks entity slots, player fields,
 * event counts or kill messages.
 */
#include "game_fixture.h"

namespace va::test {
namespace {

class ItemsTest : public GameFixture {
protected:
    // Scans the slots in order and returns the slot of the n-th kEntItem, counting from zero, or
    // -1 if there are fewer. The post-decrement matches only when n was 0 before the check.
    int itemSlot(int n) const {  // the n-th item entity
        for (int slot = 0; slot < kMaxEntities; ++slot)
            if (gs.ent[slot].head.type == kEntItem && n-- == 0) return slot;
        return -1;
    }
};

TEST_F(ItemsTest, PickupsRespectTheirCaps) {
    // Each row is a pickup below, at or above its cap. Health at 150 or 200 is taken and ends at
    // 200, while 201 leaves the item in place. Rockets from 32760 stop at 32767, the int16_t
    // maximum.
    const struct {
        const char* item;
        int16_t health, armor, rockets;
        bool taken;
        int16_t healthAfter, armorAfter, rocketsAfter;
    } cases[] = {
        {"item_health", 150, 0, 0, true, 200, 0, 0},
        {"item_health", 200, 0, 0, true, 200, 0, 0},
        {"item_health", 201, 0, 0, false, 201, 0, 0},
        {"item_armor", 100, 190, 0, true, 100, 200, 0},
        {"item_armor", 100, 250, 0, false, 100, 250, 0},
        {"item_ammo_rockets", 100, 0, 900, true, 100, 0, 950},
        {"item_ammo_rockets", 100, 0, 32760, true, 100, 0, 32767},
    };
    for (const auto& c : cases) {
        MapBuilder map = flatRoom();
        map.item(c.item, {0, kFloorY, 0}, 20000, 50.5f);
        // The game state is rebuilt for every row, so an item taken in an earlier row cannot show
        // as absent here. The vars are reloaded into the fresh state before the map is used.
        gs = GameState{};
        load_game_vars(vars, gs);
        useMap(map);
        // The player spawns 3000 units away so that it cannot touch the item until place puts it
        // on top.
        standingPlayer(0, {3000, kFloorY, 0});
        PlayerEnt& p = player(0);
        p.health = c.health;
        p.armor = c.armor;
        p.rockets = c.rockets;
        // This pushes regeneration far past the single step, so only the pickup can change health.
        p.next_regen = gs.game_time + 100000;
        place(0, {0, kFloorY, 0});
        step();
        // A present value of 0 means the item was taken during the step.
        EXPECT_EQ(gs.ent[itemSlot(0)].it.present, c.taken ? 0 : 1) << c.item << " " << c.health;
        EXPECT_EQ(p.health, c.healthAfter) << c.item;
        EXPECT_EQ(p.armor, c.armorAfter) << c.item;
        EXPECT_EQ(p.rockets, c.rocketsAfter) << c.item;
    }
}

// The cells item has respawn time 0 and the slugs item 15000. After one step away from both, only
// the cells item is back.
TEST_F(ItemsTest, AnItemWithRespawnTimeZeroComesBackNextStep) {
    MapBuilder map = flatRoom();
    map.item("item_ammo_cells", {0, kFloorY, 0}, 0, 10)
        .item("item_ammo_slugs", {100, kFloorY, 0}, 15000, 5);
    useMap(map);
    standingPlayer(0, {3000, kFloorY, 0});
    place(0, {0, kFloorY, 0});
    step();
    EXPECT_EQ(player(0).cells, 170);  // both in reach are taken in one step
    EXPECT_EQ(player(0).slugs, 25);
    // The player moves away first so that the returned cells item is not picked up again on this
    // step.
    place(0, {3000, kFloorY, 0});
    step();
    EXPECT_EQ(gs.ent[itemSlot(0)].it.present, 1);
    EXPECT_EQ(gs.ent[itemSlot(1)].it.present, 0);
    EXPECT_EQ(countEvents(18), 1);
}

// item_quad is not an item type the loader knows, so nothing is made for it. The 130 health items
// are more than the free slots, so items fill exactly the dynamic range and the rest are dropped.
TEST_F(ItemsTest, UnknownNamesAreSkippedAndOnlyFreeSlotsAreUsed) {
    MapBuilder map = flatRoom();
    map.item("item_quad", {0, 0, 0}, 0, 1);
    for (int i = 0; i < 130; ++i) map.item("item_health", {float(i), kFloorY, 0}, 0, 1);
    useMap(map);
    EXPECT_EQ(countType(kEntItem), kMaxEntities - kFirstDynamicEntity);
}

// The push area is a 600 by 600 square around the origin. Its push vector (100, 0, 0) replaces the
// starting (0, 0, 500), and each step adds one event of kind 9.
TEST_F(ItemsTest, APushTriggerSetsTheVelocityEveryStep) {
    MapBuilder map = flatRoom();
    map.trigger("trigger_push",
                {{-300, 10, -300}, {-300, 10, 300}, {300, 10, 300}, {300, 10, -300}}, {},
                {100, 0, 0});
    useMap(map);
    standingPlayer(0, {3000, kFloorY, 0});
    place(0, {0, kFloorY, 0});
    player(0).vel = {0, 0, 500};
    for (int i = 1; i <= 3; ++i) {
        step(10);
        EXPECT_EQ(player(0).vel, (Vec3{100, 0, 0}));  // replaced, not added, on every step
        EXPECT_EQ(countEvents(9), i);
    }
}

// Player 1 stands 300 units from the destination, close enough that the arriving ball telefrags
// it.
TEST_F(ItemsTest, TeleportersWorkFromTheFrontAndTelefragOnArrival) {
    MapBuilder map = flatRoom();
    // A wall facing -x at x = 1000; its destination is next to player 2.
    map.trigger("trigger_teleport",
                {{1000, 0, -500}, {1000, 0, 500}, {1000, 1000, 500}, {1000, 1000, -500}},
                {-3000, kFloorY, 3000}, {0, 0, 0}, 90);
    useMap(map);
    standingPlayer(0, {2000, kFloorY, -2000});
    standingPlayer(1, {-3000, kFloorY, 3300});

    // Moving away through the front face does not teleport, so the ball simply rolls back toward
    // smaller x.
    place(0, {900, kFloorY, 0}, {-500, 0, 0});  // touching, leaving through the front face
    step();
    EXPECT_LT(player(0).pos.x, 900.0f);
    EXPECT_FALSE(player(1).dead);

    place(0, {900, kFloorY, 0}, {3000, 0, 0});  // entering from the front
    step();
    EXPECT_EQ(player(0).pos.x, -3000.0f);
    EXPECT_EQ(player(0).teleported, 1);
    EXPECT_EQ(player(0).pflags & kAngleLockMask, 1u);
    // Yaw is in units of 182.04167 per degree, so 90 degrees gives 16383.75, which truncates to
    // 16383.
    EXPECT_EQ(player(0).yaw, uint16_t(90 * 182.04167f));
    EXPECT_TRUE(player(1).dead);
    EXPECT_EQ(countEvents(17), 1);
}

// Nobody else is involved in this death, so it is reported with the suicide wording for the
// standing player 'p1'.
TEST_F(ItemsTest, AKillTriggerKillsWithTheSuicideMessage) {
    MapBuilder map = flatRoom();
    map.trigger("trigger_kill",
                {{-300, 10, -300}, {-300, 10, 300}, {300, 10, 300}, {300, 10, -300}});
    useMap(map);
    standingPlayer(0, {3000, kFloorY, 0});
    place(0, {0, kFloorY, 0});
    step();
    EXPECT_TRUE(player(0).dead);
    EXPECT_EQ(messages.str(), "'p1' just couldn't take it anymore.\n");
}

}  // namespace
}  // namespace va::test
