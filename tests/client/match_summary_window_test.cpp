// The end of a short match in the real client under Xvfb against a real server with one bot:
// the result names the winner over the view with the player's own row marked, then warm-up's
// scoreboard holds cleared scores. Checked on the client's own screenshots, by structure.
#include "server_fixture.h"

#include "support/client_process.h"
#include "support/png_picture.h"
#include "support/wait.h"
#include "support/xvfb.h"

#include <unistd.h>

namespace va::test {
namespace {

constexpr const char* kCaption = "velkor arena";
constexpr int kWidth = 640, kHeight = 480;

// hud_matchsummary's colour, 1 0.85 0.3, where a glyph is solid.
bool summaryText(uint32_t c) {
    const int r = int(c >> 16), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r > 0xf0 && g > 0xc8 && g < 0xe8 && b > 0x38 && b < 0x68;
}
bool cyan(uint32_t c) { return (c >> 16) < 0x40 && (c >> 8 & 0xff) > 0xc0 && (c & 0xff) > 0xc0; }

// The rows of the picture (between y0 and y1) that hold text of the colour, as [top, bottom)
// runs.
std::vector<std::pair<int, int>> textRows(const Picture& shot, int x0, int x1,
                                          const std::function<bool(uint32_t)>& text) {
    std::vector<std::pair<int, int>> rows;
    bool inRow = false;
    for (int y = 0; y < shot.height; ++y) {
        const bool lit = shot.count(x0, y, x1, y + 1, text) > 0;
        if (lit && !inRow) rows.push_back({y, y + 1});
        if (lit) rows.back().second = y + 1;
        inRow = lit;
    }
    return rows;
}

// The mean of red and green over a strip of the panel. The panel leaves a fifth of the view
// behind it, so rows over the same walls differ little; the own row's mark adds a fifth of a light
// yellow, some 40 in each of the two.
double warmth(const Picture& shot, int x0, int x1, int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = shot.at(x, y);
            sum += double((c >> 16) + (c >> 8 & 0xff)) / 2;
        }
    return sum / double(std::max(1, (x1 - x0) * (y1 - y0)));
}

// The leftmost column that holds cyan in the region: the scoreboard's scores end on the right,
// so a wider score reaches further left.
int leftmostCyan(const Picture& shot, int x0, int y0, int x1, int y1) {
    for (int x = x0; x < x1; ++x)
        if (shot.count(x, y0, x + 1, y1, cyan) > 0) return x;
    return x1;
}

class MatchSummaryWindow : public ServerFixture {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_DISPLAY(XvfbDisplay::shared());
        ASSERT_EQ(symlink(VARENA_GAME_DIR "/fonts", dir.file("fonts").c_str()), 0);
    }
    bool x(const std::vector<std::string>& args) { return xdotool(XvfbDisplay::shared(), args); }
    std::unique_ptr<ClientProcess> client;
};

TEST_F(MatchSummaryWindow, AShortMatchEndsOnTheResultThenWarmUpShowsClearedScores) {
    // Every hit kills and the bot has no rockets to kill itself with: it reaches ten frags fast.
    start("set g_fraglimit 10\nset bot_inacc 0\nset g_rail_damage 500\nset g_shaftdamage 500\n"
          "set g_start_rockets 0\naddbot\n");
    dir.write("autoexec.cfg",
              "set ui_autocfg 0\nset ui_menudown 0\nset name Ball\nbind f1 ready\nbind k scores\n"
              "bind 1 \"screenshot result.png\"\nbind 2 \"screenshot warmup.png\"\nconnect "
              "127.0.0.1:" +
                  std::to_string(server->port()) + "\n");
    client = std::make_unique<ClientProcess>(XvfbDisplay::shared(), dir,
                                             ClientLaunch{.width = kWidth, .height = kHeight});
    ASSERT_TRUE(waitForWindow(XvfbDisplay::shared(), kCaption)) << client->log();
    ASSERT_TRUE(client->waitForLog("Connected accepted.", 10000)) << client->log();
    ASSERT_TRUE(x({"key", "F1"}));
    ASSERT_TRUE(client->waitForLog("Match has begun.", 20000)) << client->log();
    ASSERT_TRUE(client->waitForLog("Match has ended.", 90000)) << client->log();

    // The result, with the scoreboard held over it for the scores before warm-up.
    ASSERT_TRUE(x({"keydown", "k"}));
    Picture result;
    ASSERT_TRUE(waitUntil(
        [&] {
            x({"key", "1"});
            result = client->screenshot("result.png");
            return result.count(0, 0, kWidth, kHeight, summaryText) > 100;
        },
        10000, 0))
        << client->log();
    ASSERT_TRUE(x({"keyup", "k"}));
    ASSERT_TRUE(x({"key", "1"}));
    const Picture clean = client->screenshot("result.png");
    // The headline, the column heads, then the bot's row and the player's, in that order.
    const auto rows = textRows(clean, kWidth / 4, kWidth * 3 / 4, summaryText);
    ASSERT_EQ(rows.size(), 4u) << client->log();
    // The winner's headline is the widest line, centred.
    const int headline = clean.count(0, rows[0].first, kWidth, rows[0].second, summaryText);
    EXPECT_GT(headline, clean.count(0, rows[2].first, kWidth, rows[2].second, summaryText));
    // Left of the frags column, inside the panel, the player's own row is marked and the bot's
    // not.
    const int gap0 = kWidth * 17 / 100, gap1 = kWidth * 23 / 100;
    EXPECT_GT(warmth(clean, gap0, gap1, rows[3].first, rows[3].second),
              warmth(clean, gap0, gap1, rows[2].first, rows[2].second) + 20);

    // Warm-up: the result goes, and the scoreboard's scores are one digit again.
    Picture warmup;
    ASSERT_TRUE(x({"keydown", "k"}));
    ASSERT_TRUE(waitUntil(
        [&] {
            x({"key", "2"});
            warmup = client->screenshot("warmup.png");
            return warmup.count(0, 0, kWidth, kHeight, summaryText) == 0;
        },
        20000, 0))
        << client->log();
    ASSERT_TRUE(x({"keyup", "k"}));
    // hud_scoreboard_score ends its scores at x -10 units (120 pixels); its rows from 150 down.
    const int before = leftmostCyan(result, 40, 150, 125, 200);
    const int after = leftmostCyan(warmup, 40, 150, 125, 200);
    EXPECT_LT(before, 125);
    EXPECT_GT(after, before + 4) << "the scores were not cleared";
}

}  // namespace
}  // namespace va::test
