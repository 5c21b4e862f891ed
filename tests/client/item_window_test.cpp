// Items as a newcomer meets them in the real client: on vamap1 a player spawns beside an item he
// takes at once; turned towards it, the item covers a small part of the screen below the middle
// and does not stand in his view. The walls are drawn black (no textures, black map colours), so
// what the turn brings into view is the item.
#include "watched_window_fixture.h"

#include "support/png_picture.h"

#include <unistd.h>

#include <cmath>

namespace va::test {
namespace {

constexpr double kYawPerPixel = 108;  // at the default mouse sensitivity

bool dark(uint32_t c) { return (c >> 16) < 12 && (c >> 8 & 0xff) < 12 && (c & 0xff) < 12; }

class ItemsInTheClient : public WatchedWindowFixture {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_DISPLAY(display());
        ASSERT_EQ(symlink(VARENA_GAME_DIR "/fonts", dir.file("fonts").c_str()), 0);
        ASSERT_EQ(symlink(VARENA_GAME_DIR "/vamap1", dir.file("vamap1").c_str()), 0);
    }

    int ballSlot() const { return observer->playerSlot("Ball"); }
    const PlayerEnt& ball() const { return observer->state().ent[ballSlot()].pl; }

    // The item nearest to the ball.
    const ItemEnt* nearestItem() const {
        const GameState& state = observer->state();
        const ItemEnt* nearest = nullptr;
        for (const gent_t& ent : state.ent)
            if (ent.head.type == kEntItem &&
                (!nearest || length(ent.it.pos - ball().pos) < length(nearest->pos - ball().pos)))
                nearest = &ent.it;
        return nearest;
    }
};

TEST_F(ItemsInTheClient, TheItemBesideTheFirstSpawnStaysSmallAndBelowTheView) {
    start("set g_map vamap1\n");
    ASSERT_NO_FATAL_FAILURE(startWatchedClient(
        "Ball", "set notex 1\nset vid_mapcolors \"0 0 0 0 0 0\"\n"
                "bind 1 \"screenshot away.png\"\nbind 2 \"screenshot facing.png\"\n"));
    ASSERT_TRUE(watch([&] { return ballSlot() >= 0 && !ball().dead; })) << client->log();
    // Past the spawn, when the server stops turning the view: the lock is off, and the client
    // has applied a state that says so (its commands acknowledge it).
    ASSERT_TRUE(watch([&] { return (ball().pflags & kAngleLockMask) == 0; }));
    const uint32_t unlocked = observer->state().gameseq;
    ASSERT_TRUE(watch([&] { return observer->state().input[ballSlot()].gameseq >= unlocked; }));

    // The spawn's item was taken on arrival and lies behind the ball.
    const ItemEnt* item = nearestItem();
    ASSERT_NE(item, nullptr);
    const Vec3 toItem = item->pos - ball().pos;
    EXPECT_EQ(item->present, 0);
    EXPECT_LT(length(toItem), 512.0f);
    ASSERT_TRUE(x({"key", "1"}));
    const Picture away = client->screenshot("away.png");
    ASSERT_EQ(away.width, kWidth) << client->log();

    const double units = 65536.0 / (2 * 3.14159265358979);
    const double wanted = std::atan2(toItem.x, -toItem.z) * units;
    double turn = std::remainder(wanted - double(observer->state().input[ballSlot()].yaw), 65536.0);
    const int pixels = int(std::lround(turn / kYawPerPixel));
    ASSERT_TRUE(x({"mousemove_relative", "--", std::to_string(pixels), "0"}));
    const uint16_t target = uint16_t(int(std::lround(wanted)) & 0xffff);
    EXPECT_TRUE(watch([&] {
        const int16_t off = int16_t(uint16_t(observer->state().input[ballSlot()].yaw - target));
        return std::abs(off) <= kYawPerPixel;
    }));
    ASSERT_TRUE(x({"key", "2"}));
    const Picture facing = client->screenshot("facing.png");
    ASSERT_EQ(facing.width, kWidth) << client->log();

    // What the turn brought into view, leaving out what changes between any two pictures: the
    // console's latest lines at the top and the frame rate in the bottom right corner.
    const auto changes = [](int col, int y) {
        return y < kHeight / 8 || (col > kWidth * 3 / 4 && y > kHeight * 7 / 8);
    };
    int covered = 0, belowMiddle = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int col = 0; col < kWidth; ++col)
            if (!changes(col, y) && !dark(facing.at(col, y)) && dark(away.at(col, y))) {
                ++covered;
                belowMiddle += y > kHeight / 2;
            }
    // In view, faint and small: under 5 % of the screen, most of it under the crosshair.
    EXPECT_GT(covered, 20);
    EXPECT_LT(covered, kWidth * kHeight / 20);
    EXPECT_GT(belowMiddle, covered * 3 / 4);
}

}  // namespace
}  // namespace va::test
