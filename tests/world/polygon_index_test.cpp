/*
 * Checks World::queryBox and World::querySweep against expected lists of polygon numbers, which
 * are given in ascending order. A fixture with four floor squares pins down edge cases: inclusive
 * box boundaries, appending to a list that is not empty, how a sweep grows the box per axis and
 * sign, and clearing. A single flat polygon shows the padding of the index extent. On the
 * generated arena, thousands of random boxes are compared with the brute-force boxesMeeting.
 */
#include "world/world.h"

#include "generated_map.h"
#include "world_fixture.h"

#include <gtest/gtest.h>

namespace va::test {
namespace {

// Polygon numbers whose box meets [lo, hi], by looking at every polygon.
PolygonList boxesMeeting(const World& world, const Vector& lo, const Vector& hi) {
    // Walks polygons in index order, so the list comes out ascending, which is the order the
    // index's answers are compared in.
    PolygonList list;
    for (uint32_t i = 0; i < world.polygons().size(); ++i) {
        const Polygon& p = world.polygons()[i];
        // All six comparisons are inclusive, so a box that only touches a polygon's bounds still
        // counts.
        if (p.min.x <= hi.x && p.max.x >= lo.x && p.min.y <= hi.y && p.max.y >= lo.y &&
            p.min.z <= hi.z && p.max.z >= lo.z)
            list.push_back(i);
    }
    return list;
}

class PolygonIndexTest : public ::testing::Test {
protected:
    // Three floor squares side by side along x, and one big square under them all.
    PolygonIndexTest() {
        // Squares 0 to 2 cover x 0 to 300 at y 0 and share their edges at x 100 and 200. Square 3
        // lies at y -50 and covers all of them.
        setPolygons(world,
                    {floorSquare(0, 0, 100, 100, 0), floorSquare(100, 0, 200, 100, 0),
                     floorSquare(200, 0, 300, 100, 0), floorSquare(-1000, -1000, 1000, 1000, -50)});
    }

    PolygonList query(const Vector& lo, const Vector& hi) const {
        PolygonList list;
        world.queryBox(lo, hi, list);
        return list;
    }

    World world;
};

TEST_F(PolygonIndexTest, BoxBoundariesCount) {
    const struct {
        Vector lo, hi;
        PolygonList expected;
    } cases[] = {
        {{50, -1, 50}, {60, 1, 60}, {0}},
        {{100, 0, 0}, {100, 0, 0}, {0, 1}},  // the shared edge belongs to both
        {{150, -50, 50}, {150, -50, 50}, {3}},
        {{300.01f, 0, 0}, {400, 0, 0}, {}},  // just past the last square
        {{-5000, -5000, -5000}, {5000, 5000, 5000}, {0, 1, 2, 3}},
        {{0, 1, 0}, {300, 2, 100}, {}},  // above them all
        {{10, 10, 10}, {0, 0, 0}, {}},   // an empty box
    };
    // Each case prints lo.x so a failure can be told apart.
    for (const auto& c : cases) EXPECT_EQ(query(c.lo, c.hi), c.expected) << c.lo.x;
}

TEST_F(PolygonIndexTest, AppendsToTheList) {
    PolygonList list{99};
    // The existing 99 stays at the front, and the hits are appended after it rather than replacing
    // it.
    world.queryBox({150, 0, 50}, {250, 0, 50}, list);
    EXPECT_EQ(list, (PolygonList{99, 1, 2}));
}

TEST_F(PolygonIndexTest, SweepGrowsTheBoxAlongEachSignOfEachAxis) {
    const struct {
        Vector direction;
        PolygonList expected;
    } cases[] = {
        {{0, 0, 0}, {}},          {{0, -100, 0}, {1}},       {{0, 100, 0}, {}},
        {{100, -100, 0}, {1, 2}}, {{-100, -100, 0}, {0, 1}}, {{0, -100, -10}, {1}},
        {{0, -1000, 0}, {1, 3}},
    };
    for (const auto& c : cases) {
        PolygonList list;
        // The box spans x 140 to 160 and y 10 to 20, and the direction is scaled by 0.5. For
        // example, y -100 reaches down to -40, which meets square 1 but not square 3 at -50, while
        // -1000 reaches -490 and meets both. x 100 stretches the box to 210, which adds square 2.
        world.querySweep({140, 10, 50}, {160, 20, 50}, c.direction, 0.5f, list);
        EXPECT_EQ(list, c.expected) << c.direction.x << " " << c.direction.y;
    }
}

TEST_F(PolygonIndexTest, ClearEmptiesTheIndex) {
    world.clear();
    EXPECT_TRUE(query({-5000, -5000, -5000}, {5000, 5000, 5000}).empty());
}

TEST(PolygonIndex, FlatWorldHasExtentOnEveryAxis) {
    World world;
    setPolygons(world, {floorSquare(0, 0, 100, 100, 7)});
    const PolygonIndex& index = world.index();
    // The extent is padded by 1 on each side, so a floor at y 7 still gives a box of non-zero
    // height, 6 to 8, and x spans -1 to 101.
    EXPECT_EQ(index.lo().y, 6.0f);
    EXPECT_EQ(index.hi().y, 8.0f);
    EXPECT_EQ(index.lo().x, -1.0f);
    EXPECT_EQ(index.hi().x, 101.0f);
}

TEST(PolygonIndex, AnswersWhatEveryBoxTestAnswersOnAGeneratedMap) {
    World world;
    ArenaGenerator generator;
    generator.fill(world);
    ASSERT_GE(world.polygons().size(), 2000u);
    for (int i = 0; i < 3000; ++i) {
        // One query in ten is large enough to cover much of the map; the rest are local.
        const float size = i % 10 == 0 ? generator.uniform(0, 20000) : generator.uniform(0, 600);
        const Vector lo{generator.uniform(-1000, 17000), generator.uniform(-500, 2500),
                        generator.uniform(-1000, 17000)};
        // The height is random up to size, and size can be 0, which gives a box that is a single
        // point.
        const Vector hi{lo.x + size, lo.y + generator.uniform(0, size), lo.z + size};
        PolygonList list;
        world.queryBox(lo, hi, list);
        // Both the contents and the order must match the brute-force walk.
        ASSERT_EQ(list, boxesMeeting(world, lo, hi)) << i;
    }
}

}  // namespace
}  // namespace va::test
