// The texts the HUD, the console and the scoreboard show, and the crosshair's figures, worked
// out without a window.
#include "console/printable_text.h"
#include "render/console_overlay.h"
#include "render/crosshair.h"
#include "render/hud.h"
#include "render/scoreboard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace va::test {
namespace {

// Milliseconds are cut down to whole seconds, and hours are not wrapped: 4294967295 ms is 4294967
// s, which is 1193 h 2 min 47 s.
TEST(HudText, ClockIsHoursMinutesSeconds) {
    const struct {
        uint32_t millis;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},
        {999, "0:00:00"},
        {247000, "0:04:07"},
        {3599999, "0:59:59"},
        {3600000, "1:00:00"},
        {36061000, "10:01:01"},
        {4294967295u, "1193:02:47"},
    };
    for (const auto& c : cases) EXPECT_EQ(clockText(c.millis), c.text) << c.millis;
}

// The lead is score minus best. 32767 - (-32768) = 65535 must not overflow 16 bits.
TEST(HudText, ScoreShowsTheLeadOverTheBestOtherPlayer) {
    const struct {
        int score, best;
        const char* text;
    } cases[] = {
        {0, 0, "0 (+0)"},
        {12, 9, "12 (+3)"},
        {5, 7, "5 (-2)"},
        {7, 7, "7 (+0)"},
        {-3, 2, "-3 (-5)"},
        {-1, -4, "-1 (+3)"},
        {32767, -32768, "32767 (+65535)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scoreText(c.score, c.best), c.text) << c.score << " " << c.best;
}

// CR, LF, DEL, ESC and other control bytes go, while tab stays. Bytes from 0x80 up are kept, so
// UTF-8 text passes whole.
TEST(HudText, ControlCharactersAreRemovedTabsKept) {
    EXPECT_EQ(printableText("a\x01"
                            "b\rc\nd\x7f"
                            "e\tf\x1b[31m"),
              "abcde\tf[31m");
    EXPECT_EQ(printableText("caf\xc3\xa9"), "caf\xc3\xa9");
}

// Ping is ten times the slot, and 465000 ms shows as 07:45.
ScoreRow row(int slot, int score, const char* name, bool spectator = false) {
    ScoreRow r;
    r.slot = slot;
    r.score = score;
    r.name = name;
    r.ping = 10 * slot;
    r.timeMillis = 465000;
    r.spectator = spectator;
    return r;
}

// Spectators go last in slot order: slot 5's score of 9 does not lift it. Slots 0 and 3 tie at 3
// and keep slot order.
TEST(Scoreboard, PlayersByScoreTiesInSlotOrderSpectatorsLast) {
    const std::vector<ScoreRow> ordered =
        orderScoreboard({row(0, 3, "a"), row(1, 0, "spec", true), row(2, 7, "b"), row(3, 3, "c"),
                         row(4, -1, "d"), row(5, 9, "s2", true)});
    std::vector<int> slots;
    for (const ScoreRow& r : ordered) slots.push_back(r.slot);
    EXPECT_EQ(slots, (std::vector<int>{2, 0, 3, 4, 1, 5}));
}

TEST(Scoreboard, OldStyleColumns) {
    const std::vector<std::string> lines = oldScoreboardLines(
        orderScoreboard({row(1, 12, "Player"), row(2, -3, "a name of twenty-five chr"),
                         row(3, 0, "watcher", true)}));
    // Two heading lines and two players.
    ASSERT_EQ(lines.size(), 4u);  // spectators are not listed
    // Columns: score right-aligned in 5, a space, the name padded or cut to 12, ping right-aligned
    // in 5, a space, then the time. 5 + 1 + 12 + 5 + 1 + 5 = 29, the width of the dashes.
    EXPECT_EQ(lines[0], "score name         ping  time");
    EXPECT_EQ(lines[1], "-----------------------------");
    EXPECT_EQ(lines[2], "   12 Player         10 07:45");
    // A long name is cut at its column, so ping and time stay in line.
    EXPECT_EQ(lines[3], "   -3 a name of tw   20 07:45");
}

TEST(Scoreboard, TimeInTheGameIsMinutesAndSeconds) {
    EXPECT_EQ(minutesSeconds(0), "00:00");
    EXPECT_EQ(minutesSeconds(465999), "07:45");
    // Minutes are not wrapped at the hour: 6000000 ms is 100 minutes.
    EXPECT_EQ(minutesSeconds(6000000), "100:00");
}

// Entries are listed newest first, as the console holds them.
std::vector<ConsoleEntry> entries(std::initializer_list<std::string> newestFirst) {
    std::vector<ConsoleEntry> lines;
    for (const std::string& text : newestFirst) lines.push_back({text, LineKind::Text});
    return lines;
}

std::vector<std::string> texts(const std::vector<DisplayRow>& rows) {
    std::vector<std::string> out;
    for (const DisplayRow& r : rows) out.push_back(r.text);
    return out;
}

TEST(ConsoleRows, LinesWrapAtSeventySixColumnsOldestRowFirst) {
    const std::string longLine = std::string(76, 'a') + std::string(10, 'b');
    const std::vector<ConsoleEntry> lines =
        entries({"newest", longLine, std::string(76, 'c'), "oldest"});
    // Rows come oldest first. The skip counts whole entries from the newest: skipping 2 drops
    // "newest" and the long line, leaving the 76 'c' row and its empty row. A skip of 9, past the
    // four entries, gives nothing.
    EXPECT_EQ(texts(lastDisplayRows(lines, 3, 0)),
              (std::vector<std::string>{std::string(76, 'a'), std::string(10, 'b'), "newest"}));
    // A line of exactly 76 characters takes a second, empty row, as the console counts rows.
    EXPECT_EQ(texts(lastDisplayRows(lines, 7, 0)),
              (std::vector<std::string>{"oldest", std::string(76, 'c'), "", std::string(76, 'a'),
                                        std::string(10, 'b'), "newest"}));
    EXPECT_EQ(texts(lastDisplayRows(lines, 2, 2)),
              (std::vector<std::string>{std::string(76, 'c'), ""}));
    EXPECT_TRUE(lastDisplayRows(lines, 0, 0).empty());
    EXPECT_TRUE(lastDisplayRows(lines, 5, 9).empty());
}

TEST(ConsoleRows, RowsForViewportHeights) {
    // The console covers the top half: centre y / 16 rows, the last one for the input line.
    const struct { int height, rows; } cases[] = {{480, 14}, {768, 23}, {600, 17}, {31, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(consoleTextRows(c.height / 2), c.rows) << c.height;
    EXPECT_EQ(notifyRows(0.0), 0);
    // Notify rows are the whole part of the value, at most 4. Negative values and NaN give 0.
    EXPECT_EQ(notifyRows(2.9), 2);
    EXPECT_EQ(notifyRows(4.0), 4);
    EXPECT_EQ(notifyRows(12.5), 4);
    EXPECT_EQ(notifyRows(-1.0), 0);
    EXPECT_EQ(notifyRows(std::nan("")), 0);
}

using Line = std::array<float, 4>;

TEST(CrosshairFigures, EachStyleAsLines) {
    // h is half of the default size 32 and q is a quarter of it; the line order in each figure
    // matters, since whole vectors are compared.
    const float cx = 100, cy = 50, h = 16, q = 8;  // size 32
    const std::vector<Line> plus = {{cx - h, cy, cx + h, cy}, {cx, cy - h, cx, cy + h}};
    const std::vector<Line> diamond = {{cx - h, cy, cx, cy - h},
                                       {cx, cy - h, cx + h, cy},
                                       {cx + h, cy, cx, cy + h},
                                       {cx, cy + h, cx - h, cy}};
    const struct {
        int style;
        std::vector<Line> lines;
        bool dot;
    } cases[] = {
        {0, {}, false},
        {1, plus, false},
        {2, diamond, false},
        {3, {{cx - h, cy - h, cx + h, cy + h}, {cx + h, cy - h, cx - h, cy + h}}, false},
        {4,
         {{cx - h, cy, cx - q, cy},
          {cx + h, cy, cx + q, cy},
          {cx, cy - h, cx, cy - q},
          {cx, cy + h, cx, cy + q}},
         true},
        {5,
         {{cx - h, cy - h, cx - q, cy - q},
          {cx + h, cy + h, cx + q, cy + q},
          {cx + h, cy - h, cx + q, cy - q},
          {cx - h, cy + h, cx - q, cy + q}},
         true},
        {6, {}, true},
        {7, diamond, true},
        {8, plus, false},
        {9, plus, false},
        {-1, plus, false},
        {-2147483647 - 1, plus, false},
    };
    for (const auto& c : cases) {
        CrosshairStyle style;
        style.style = c.style;
        // The centre is passed in whole pixels.
        const CrosshairFigure figure = crosshairFigure(style, int(cx), int(cy));
        EXPECT_EQ(figure.lines, c.lines) << c.style;
        EXPECT_EQ(figure.dot, c.dot) << c.style;
    }
}

TEST(CrosshairFigures, SizeThatIsNoNumberCountsAsTheDefault) {
    CrosshairStyle style;
    style.size = std::nanf("");
    // NaN falls back to size 32, a half-length of 16. Size 8 gives a half-length of 4.
    EXPECT_EQ(crosshairFigure(style, 0, 0).lines[0], (Line{-16, 0, 16, 0}));
    style.size = 8;
    EXPECT_EQ(crosshairFigure(style, 0, 0).lines[0], (Line{-4, 0, 4, 0}));
}

}  // namespace
}  // namespace va::test
