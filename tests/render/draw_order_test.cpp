// The drawing order of the world's polygons: which polygons may tie in depth and so keep the
// map's order, and the front-to-back order by depth slices, groups and clusters.
#include "render/draw_order.h"

#include <gtest/gtest.h>

#include <cmath>

namespace va {
namespace {

// A rectangle on the plane of the normal (an axis, +1 or -1) at distance along it, spanning
// [lo, hi] on the two other axes.
PlaneBox rectangle(int axis, float sign, float at, float lo0, float hi0, float lo1, float hi1) {
    PlaneBox box{};
    box.normal[axis] = sign;
    box.d = -sign * at;
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    box.min[axis] = box.max[axis] = at;
    box.min[u] = lo0, box.max[u] = hi0;
    box.min[v] = lo1, box.max[v] = hi1;
    return box;
}

TEST(TieClusters, PolygonsThatMayTieInDepthShareACluster) {
    const PlaneBox floor = rectangle(1, 1, 0, 0, 512, 0, 512);
    const struct {
        const char* name;
        PlaneBox other;
        bool ties;
    } cases[] = {
        {"a pad on the floor", rectangle(1, 1, 0, 100, 200, 100, 200), true},
        {"a pad one unit above it", rectangle(1, 1, 1, 100, 200, 100, 200), true},
        {"a pad three units above it", rectangle(1, 1, 3, 100, 200, 100, 200), false},
        {"the neighbouring tile", rectangle(1, 1, 0, 512, 1024, 0, 512), false},
        {"a tile far along the plane", rectangle(1, 1, 0, 2000, 2100, 0, 100), false},
        {"the ceiling of a thin slab, back to back", rectangle(1, -1, 0, 0, 512, 0, 512), true},
        {"a wall standing on it", rectangle(0, 1, 256, 0, 100, 0, 512), false},
        {"a pad without a usable plane", rectangle(1, NAN, 0, 100, 200, 100, 200), false},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> cluster;
        ASSERT_TRUE(tieClusters({floor, c.other}, cluster)) << c.name;
        EXPECT_EQ(cluster[0] == cluster[1], c.ties) << c.name;
    }
}

TEST(TieClusters, TiesJoinInChainsAndThousandsOnOnePlaneGiveUp) {
    std::vector<uint32_t> cluster;
    ASSERT_TRUE(
        tieClusters({rectangle(1, 1, 0, 0, 100, 0, 100), rectangle(1, 1, 0, 500, 600, 0, 100),
                     rectangle(1, 1, 0, 50, 550, 0, 100)},
                    cluster));
    EXPECT_EQ(cluster[0], cluster[1]);  // both overlap the third
    EXPECT_EQ(cluster[1], cluster[2]);

    std::vector<PlaneBox> tiles;
    for (int i = 0; i < 3000; ++i)
        tiles.push_back(rectangle(1, 1, 0, i * 10.0f, i * 10.0f + 5, 0, 5));
    EXPECT_FALSE(tieClusters(tiles, cluster));
}

TEST(FrontToBack, NearerSlicesFirstThenGroupsAndClustersKeepTheMapsOrder) {
    const struct {
        const char* name;
        std::vector<DrawnPolygon> polygons;  // group, cluster, depth
        std::vector<uint32_t> order;
    } cases[] = {
        {"a far polygon of the first group after a near one of the last",
         {{0, 0, 5000}, {1, 1, 100}},
         {1, 0}},
        {"one slice: by group, then nearer first",
         {{1, 0, 10}, {0, 1, 900}, {0, 2, 300}},
         {2, 1, 0}},
        {"a cluster is as near as its nearest member and keeps the map's order",
         {{0, 0, 4000}, {1, 0, 100}, {0, 2, 2000}},
         {0, 1, 2}},
        {"depths that are not numbers go last", {{0, 0, NAN}, {0, 1, 50}}, {1, 0}},
        {"a cluster named by no polygon is the polygon's own", {{0, 7, 3000}, {0, 1, 50}}, {1, 0}},
    };
    FrontToBack frontToBack;
    for (const auto& c : cases) EXPECT_EQ(frontToBack.order(c.polygons), c.order) << c.name;
}

}  // namespace
}  // namespace va
