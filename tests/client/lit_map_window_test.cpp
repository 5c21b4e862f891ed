// The shipped maps lit in the real client: standing at a spawn, the light on the walls along the
// horizon (where a level view meets only walls) changes gradually across a wall, is never black,
// and with nolight the same view is drawn at the textures' own brightness. The light is read as
// the ratio of a lit to an unlit screenshot, so the textures' patterns drop out.
#include "game/shipped_maps.h"
#include "watched_window_fixture.h"

#include "mapgen/map_lighting.h"
#include "support/png_picture.h"
#include "support/wait.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace va::test {
namespace {

constexpr int kWidth = WatchedWindowFixture::kWidth, kHeight = WatchedWindowFixture::kHeight;
// The rows around the horizon that are measured, and the columns round the crosshair left out.
constexpr int kBandHalf = 6, kCrosshairHalf = 16;

// Per column, the light along the horizon: the lit picture's brightness over the unlit one's;
// nothing where the texture is too dark to tell or the two lit pictures differ (a spinning
// item).
std::vector<std::optional<double>> horizonLight(const Picture& lit, const Picture& again,
                                                const Picture& unlit) {
    std::vector<std::optional<double>> light(static_cast<size_t>(kWidth));
    const auto sum = [](uint32_t c) { return int(c >> 16) + int(c >> 8 & 0xff) + int(c & 0xff); };
    for (int x = 0; x < kWidth; ++x) {
        if (std::abs(x - kWidth / 2) <= kCrosshairHalf) continue;
        int litSum = 0, unlitSum = 0;
        bool steady = true;
        for (int y = kHeight / 2 - kBandHalf; y <= kHeight / 2 + kBandHalf; ++y) {
            litSum += sum(lit.at(x, y));
            unlitSum += sum(unlit.at(x, y));
            steady = steady && lit.at(x, y) == again.at(x, y);
        }
        const int rows = 2 * kBandHalf + 1;
        if (steady && unlitSum >= rows * 3 * 24) light[size_t(x)] = double(litSum) / unlitSum;
    }
    return light;
}

// The columns whose horizon band differs between two pictures.
int horizonChanges(const Picture& a, const Picture& b) {
    if (a.width != kWidth || b.width != kWidth) return kWidth;
    int changed = 0;
    for (int x = 0; x < kWidth; ++x)
        for (int y = kHeight / 2 - kBandHalf; y <= kHeight / 2 + kBandHalf; ++y)
            if (a.at(x, y) != b.at(x, y)) {
                ++changed;
                break;
            }
    return changed;
}

// The largest change of light within a run of measured columns whose neighbours differ by
// little: light that varies smoothly across one surface, not from one surface to the next.
double largestGradient(const std::vector<std::optional<double>>& light) {
    double best = 0.0, lo = 0.0, hi = 0.0;
    std::optional<double> previous;
    for (const std::optional<double>& l : light) {
        if (!l || !previous || std::fabs(*l - *previous) > 0.02) {
            lo = hi = l.value_or(0.0);
        } else {
            lo = std::min(lo, *l);
            hi = std::max(hi, *l);
            best = std::max(best, hi - lo);
        }
        previous = l;
    }
    return best;
}

class LitMapWindow : public WatchedWindowFixture,
                     public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_DISPLAY(display());
        // The shipped game files, textures and maps among them; a configuration of our own.
        for (const auto& entry : std::filesystem::directory_iterator(VARENA_GAME_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "autoexec.cfg" || name == "vaconfig.cfg" || name == "server.cfg") continue;
            ASSERT_EQ(symlink(entry.path().c_str(), dir.file(name).c_str()), 0) << name;
        }
    }

    // Presses the key bound to a screenshot and reads the picture.
    Picture shoot(const char* key, const std::string& name) {
        EXPECT_TRUE(x({"key", key}));
        return client->screenshot(name);
    }
};

TEST_P(LitMapWindow, FromASpawnTheLightChangesAcrossAWall) {
    start(std::string("set g_map ") + GetParam() + "\n");
    ASSERT_NO_FATAL_FAILURE(startWatchedClient(
        "Lamplighter", "bind 1 \"screenshot lit.png\"\nbind 2 \"set nolight 1\"\n"
                       "bind 3 \"screenshot unlit.png\"\nbind 4 \"set nolight 0\"\n"
                       "bind 5 \"screenshot again.png\"\n"));
    const auto ball = [&]() -> const PlayerEnt* {
        const int slot = observer->playerSlot("Lamplighter");
        return slot < 0 ? nullptr : &observer->state().ent[slot].pl;
    };
    ASSERT_TRUE(watch([&] { return ball() && !ball()->dead; })) << client->log();
    // Until the view has come to rest: settled on the floor, and the prediction's correction of
    // the fall there (the first commands of a newcomer reach the server while its ball still
    // drops) faded out. Two pictures in a row then show the same horizon, but for a spinning
    // item.
    Picture lit = shoot("1", "lit.png");
    EXPECT_TRUE(waitUntil(
        [&] {
            Picture next = shoot("1", "lit.png");
            const bool resting = horizonChanges(lit, next) < kWidth / 20;
            lit = std::move(next);
            return resting;
        },
        30000, 0))
        << client->log();

    ASSERT_TRUE(x({"key", "2"}));
    const Picture unlit = shoot("3", "unlit.png");
    ASSERT_TRUE(x({"key", "4"}));
    const Picture again = shoot("5", "again.png");
    ASSERT_EQ(lit.width, kWidth) << client->log();
    ASSERT_EQ(unlit.width, kWidth) << client->log();
    ASSERT_EQ(again.width, kWidth) << client->log();

    const std::vector<std::optional<double>> light = horizonLight(lit, again, unlit);
    int measured = 0;
    for (const std::optional<double>& l : light) {
        if (!l) continue;
        ++measured;
        EXPECT_LE(*l, 1.02) << "lit brighter than unlit";
        EXPECT_GE(*l, 0.9 * kAmbientLight) << "black";
    }
    EXPECT_GT(measured, kWidth / 2);
    EXPECT_GT(largestGradient(light), 0.08);
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, LitMapWindow, ::testing::ValuesIn(kShippedMaps));

}  // namespace
}  // namespace va::test
