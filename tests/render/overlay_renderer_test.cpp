// The overlay's layers drawn in a real window with the shipped fonts, from views the tests fill:
// how each element looks and where it stands (the default layouts' places among them), and that
// no layout, however broken, leaves a matrix pushed or a GL error behind. What the real client
// puts on its screen is tests/client/hud_window_test.cpp's.
#include "render/overlay_renderer.h"
#include "support/gl_test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

namespace va::test {
namespace {

constexpr int kWidth = 320, kHeight = 240;

class OverlayDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_GL(window);
        view.viewport[2] = kWidth;
        view.viewport[3] = kHeight;
        view.centreX = kWidth / 2;
        view.centreY = kHeight / 2;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // A layout as the client parses it from its variable's text.
    void setLayout(HudLayout HudLayouts::*layout, const char* text) {
        static const HudLayouts kDefaults;
        view.layouts.*layout = parseHudLayout(text, kDefaults.*layout);
    }

    // Pixels in the rectangle (origin bottom left) for which the test holds.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& test) {
        const std::vector<uint8_t> pixels = window.pixels();
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x)
                n += test(GlTestWindow::rgbAt(pixels, kWidth, x, y));
        return n;
    }

    static bool yellow(uint32_t c) {
        return (c >> 16) > 0xc0 && (c >> 8 & 0xff) > 0xc0 && (c & 0xff) < 0x40;
    }
    static bool white(uint32_t c) { return c == 0xffffff; }
    static bool red(uint32_t c) { return (c >> 16) > 0xc0 && (c & 0xffff) < 0x4040; }
    static bool cyan(uint32_t c) { return (c >> 16) < 0x40 && (c & 0xffff) > 0xc0c0; }

    GlTestWindow window{kWidth, kHeight};
    std::ostringstream fontMessages;
    OverlayRenderer overlay{VARENA_GAME_DIR, fontMessages};
    OverlayView view;
};

TEST_F(OverlayDrawing, MenuTitleRedSelectedEntryYellowOthersWhite) {
    setLayout(&HudLayouts::menu, "-15 10 0.0625 0.0625 0 0 1 1 0 1");  // its colour is not used
    view.menuShown = true;
    view.menu.title = "velkor arena";
    view.menu.entries = {"first", "second", "third"};
    view.menu.selected = 1;
    view.menu.hasParent = true;
    view.menu.parentTitle = "top";
    overlay.draw(OverlayLayer::Menu, view);
    // One glyph unit is 1/16 of the half screen: 7.5 pixels up, 10 across. The title's row is at
    // y 10 units, entries 3 units lower and 1.5 apart.
    const auto rowAt = [](float units) { return int(kHeight / 2 + units * kHeight / 32); };
    EXPECT_GT(count(0, rowAt(10) - 2, kWidth / 2, rowAt(10) + 8, red), 10);
    EXPECT_EQ(count(0, 0, kWidth, kHeight,
                    [](uint32_t c) { return (c & 0xff) > 0x80 && (c >> 16) < 0x40; }),
              0);
    EXPECT_GT(count(0, rowAt(7) - 1, kWidth / 2, rowAt(7) + 8, white), 10);         // first
    EXPECT_GT(count(0, rowAt(5.5f) - 1, kWidth / 2, rowAt(5.5f) + 8, yellow), 10);  // second
    EXPECT_EQ(count(0, rowAt(7) - 1, kWidth / 2, rowAt(7) + 8, yellow), 0);
    EXPECT_GT(count(0, rowAt(4) - 1, kWidth / 2, rowAt(4) + 8, white), 10);  // third
    const auto grey = [](uint32_t c) {
        return (c >> 16) > 0xa0 && (c >> 16) < 0xc0 && (c & 0xff) > 0xa0;
    };
    EXPECT_GT(count(0, rowAt(1) - 2, kWidth / 2, rowAt(2.5f) + 8, grey), 10);  // the way back
}

TEST_F(OverlayDrawing, DroppedConsoleShowsRowsTheRuleAndTheInputLine) {
    view.console.down = true;
    view.console.colors = {{0.8f, 0.8f, 0.8f}, {0, 1, 0}, {0.7f, 0.7f, 0}, {1, 1, 0}};
    for (int i = 0; i < 20; ++i)
        view.console.lines.push_back({"line number " + std::to_string(i), LineKind::Text});
    view.console.input = "typed";
    view.console.cursor = 5;
    overlay.draw(OverlayLayer::Console, view);
    // n = 120 / 16 = 7 rows: the rule at 8 pixels below row 7, that is y = 240 - 112 - 8.
    const int rule = kHeight - 7 * 16 - 8;
    EXPECT_GE(count(0, rule - 1, kWidth, rule + 2, cyan), kWidth);
    EXPECT_GT(count(0, kHeight - 6 * 16, kWidth, kHeight, [](uint32_t c) { return c == 0xcccccc; }),
              100);
    EXPECT_GT(count(0, kHeight - 7 * 16 - 3, 80, kHeight - 6 * 16 - 4, yellow),
              20);  // the input line
    EXPECT_EQ(count(0, 0, kWidth, rule - 1, [](uint32_t c) { return c != 0; }),
              0);  // the lower half
}

TEST_F(OverlayDrawing, NotifyLinesFromTheTopAndThePromptBelowThem) {
    view.console.colors = {{0.8f, 0.8f, 0.8f}, {0, 1, 0}, {0.7f, 0.7f, 0}, {1, 1, 0}};
    for (int i = 0; i < 6; ++i)
        view.console.lines.push_back({"notify " + std::to_string(i), LineKind::Text});
    view.console.notifyLevel = 2.5;  // two lines
    view.console.promptOpen = true;
    view.console.input = "say hi";
    view.console.cursor = 6;
    const auto text = [](uint32_t c) { return c == 0xccccccu; };
    overlay.draw(OverlayLayer::Console, view);
    EXPECT_GT(count(0, kHeight - 2 * 16, kWidth, kHeight, text), 50);
    EXPECT_EQ(count(0, 0, kWidth, kHeight - 2 * 16 - 4, text), 0);
    EXPECT_GT(count(0, kHeight - 3 * 16 - 3, kWidth, kHeight - 2 * 16 - 4, yellow), 20);

    // ui_noprint hides the lines; the line being typed still shows, in the first row.
    glClear(GL_COLOR_BUFFER_BIT);
    view.console.noPrint = true;
    overlay.draw(OverlayLayer::Console, view);
    EXPECT_EQ(count(0, 0, kWidth, kHeight, text), 0);
    EXPECT_GT(count(0, kHeight - 16 - 3, kWidth, kHeight, yellow), 20);
}

TEST_F(OverlayDrawing, HealthIsDrawnInItsColourNearItsPlace) {
    view.hud.health = 100;
    setLayout(&HudLayouts::health,
              "2 2 0.125 0.125 1 0 1 6 0 1");  // starts at x 2, y 2 units: (200, 150)
    overlay.draw(OverlayLayer::HudValues, view);
    const auto magenta = [](uint32_t c) { return c == 0xff00ffu; };
    EXPECT_GT(count(195, 145, 280, 185, magenta), 30);
    EXPECT_EQ(count(0, 0, 190, kHeight, magenta), 0);
}

TEST_F(OverlayDrawing, BrokenLayoutsNeverLeaveMatricesPushedOrErrors) {
    const char* layouts[] = {"",
                             "1",
                             "a b c",
                             "nan nan nan nan nan nan nan nan nan nan",
                             "0 0 1e38 1e38 1 1 1 1 1 1",
                             "0 0 0 0 1 1 1 1 1 1",
                             "1e38 -1e38 0.1 0.1 1 1 1 -5 7 0",
                             "0 0 -4 -4 1 1 1 99 2 1",
                             "0 0 1e-30 1e-30 1 1 1 4 1 1"};
    view.hud.bigMessage = "big \x01message";
    view.crosshairName = std::string(25, 'N');
    view.following = "followed";
    view.menuShown = true;
    view.menu.title = "menu";
    view.menu.entries = {"a"};
    view.combat = {true,
                   true,
                   DamageSide::Left,
                   "You fragged x",
                   "1st of 1",
                   {{"a [b] c", true}},
                   "respawning in 1.0 s"};
    for (int i = 0; i < 3; ++i)
        view.scoreboard.push_back(ScoreRow{i, i, std::string(25, 'x'), 5, 1000, i == 2});
    view.matchSummary.shown = true;
    view.matchSummary.headline = std::string(300, 'w');
    for (int i = 0; i < 40; ++i)
        view.matchSummary.rows.push_back(
            {"\x02" + std::string(200, 'r'), -i, i, 0xffffffffu, i == 3});
    GLint modelview = 0, projection = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelview);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
    for (const char* layout : layouts) {
        for (const HudVariable& variable : hudVariables()) setLayout(variable.layout, layout);
        for (const bool old : {false, true}) {
            view.oldScoreboard = old;
            for (const OverlayLayer layer :
                 {OverlayLayer::Crosshair, OverlayLayer::Menu, OverlayLayer::Console,
                  OverlayLayer::HudValues, OverlayLayer::CrosshairName, OverlayLayer::Following,
                  OverlayLayer::Combat, OverlayLayer::MatchSummary, OverlayLayer::Scoreboard})
                overlay.draw(layer, view);
        }
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, modelview) << layout;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, projection) << layout;
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW) << layout;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << layout;
    }
}

TEST_F(OverlayDrawing, ALongNameFitsItsScoreboardColumn) {
    view.scoreboard = {ScoreRow{0, 5, std::string(25, 'W'), 999, 60000, false}};
    overlay.draw(OverlayLayer::Scoreboard, view);
    // The name column (cyan, from x -9 units) stops before the ping column's four digits end at
    // x 10 units; the ping starts right of where the name ends.
    const int pingEnd = kWidth / 2 + 10 * kWidth / 32;
    const int rowTop = kHeight / 2 + 5 * kHeight / 32 + 8,
              rowBottom = kHeight / 2 + 5 * kHeight / 32 - 4;
    int nameRight = 0, pingLeft = kWidth;
    const std::vector<uint8_t> pixels = window.pixels();
    for (int y = rowBottom; y < rowTop; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (cyan(GlTestWindow::rgbAt(pixels, kWidth, x, y))) {
                if (x < pingEnd - 60)
                    nameRight = std::max(nameRight, x);
                else
                    pingLeft = std::min(pingLeft, x);
            }
    EXPECT_GT(nameRight, kWidth / 2);  // the name is drawn, and wide
    EXPECT_LT(nameRight, pingLeft);
    EXPECT_LE(pingLeft, pingEnd);
}

// A wall as bright as red brick behind the text: what it looks like bare, and under a panel.
class OverlayOverWall : public OverlayDrawing {
protected:
    void SetUp() override {
        OverlayDrawing::SetUp();
        glClearColor(0.7f, 0.25f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        bare = GlTestWindow::rgbAt(window.pixels(), kWidth, 0, 0);
    }
    // Bare wall pixels in the rectangle.
    int wall(int x0, int y0, int x1, int y1) {
        return count(x0, y0, x1, y1, [&](uint32_t c) { return c == bare; });
    }
    // The wall under a panel: well under half as bright.
    int darkened(int x0, int y0, int x1, int y1) {
        return count(x0, y0, x1, y1, [](uint32_t c) { return (c >> 16) < 0x58 && (c >> 16) > 0; });
    }
    uint32_t bare = 0;
};

TEST_F(OverlayOverWall, PanelsDarkenTheWallBehindTheConsoleTheMenuTheScoreboardAndNotifyLines) {
    const int area = kWidth * kHeight;
    const struct {
        const char* name;
        std::function<void(OverlayView&)> show;
        OverlayLayer layer;
        int dark[4];  // a rectangle mostly behind the panel
        int bare[4];  // and one left as it was
    } cases[] = {
        {"console",
         [](OverlayView& v) {
             v.console.down = true;
             v.console.lines = {{"a line", LineKind::Text}};
         },
         OverlayLayer::Console,
         {0, kHeight / 2 + 12, kWidth, kHeight},
         {0, 0, kWidth, kHeight / 2 - 12}},
        {"menu",
         [](OverlayView& v) {
             v.menuShown = true;
             v.menu.title = "velkor arena";
             v.menu.entries = {"multiplayer", "setup", "quit"};
         },
         OverlayLayer::Menu,
         // hud_menu "-24 8 0.04 0.04": from 0.04 of the width, the title 77 pixels above the
         // centre's 120, the entries below it.
         {10, 120, 60, 160},
         {kWidth * 3 / 4, 0, kWidth, kHeight}},
        {"scoreboard",
         [](OverlayView& v) {
             v.scoreboard = {ScoreRow{0, 5, "alpha", 10, 60000, false},
                             ScoreRow{1, 3, "beta", 20, 60000, false}};
         },
         OverlayLayer::Scoreboard,
         // From x -10 to 15 units of 10 pixels, rows from y 8 units of 7.5 pixels downward.
         {kWidth / 2 - 80, 150, kWidth / 2 + 120, 175},
         {0, 0, kWidth, 60}},
        {"notify lines",
         [](OverlayView& v) {
             v.console.notifyLevel = 2;
             v.console.lines = {{"newest", LineKind::Text}, {"older", LineKind::Text}};
         },
         OverlayLayer::Console,
         {0, kHeight - 32, 40, kHeight},
         {0, 0, kWidth, kHeight - 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glClear(GL_COLOR_BUFFER_BIT);
        view = OverlayView{};
        SetUp();
        c.show(view);
        overlay.draw(c.layer, view);
        const int darkArea = (c.dark[2] - c.dark[0]) * (c.dark[3] - c.dark[1]);
        EXPECT_GT(darkened(c.dark[0], c.dark[1], c.dark[2], c.dark[3]), darkArea * 6 / 10);
        EXPECT_EQ(wall(c.bare[0], c.bare[1], c.bare[2], c.bare[3]),
                  (c.bare[2] - c.bare[0]) * (c.bare[3] - c.bare[1]));
        EXPECT_LT(darkened(0, 0, kWidth, kHeight), area);
    }
}

// What the HUD's values look like: labels beside them, the weapon at hand marked, never a
// negative health, and who fragged the player. Found by colour, whatever the fonts' shapes.
class OverlayHudValues : public OverlayDrawing {
protected:
    // The rows, bottom-up, in which the rectangle has pixels of the colour, as runs [from, to].
    std::vector<std::pair<int, int>> rowRuns(int x0, int x1,
                                             const std::function<bool(uint32_t)>& test) {
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < kHeight; ++y) {
            if (count(x0, y, x1, y + 1, test) == 0) continue;
            if (!runs.empty() && runs.back().second == y - 1)
                runs.back().second = y;
            else
                runs.push_back({y, y});
        }
        return runs;
    }
    static bool healthColour(uint32_t c) {
        return (c & 0xff) > 0xe0 && (c >> 16) > 0x60 && (c >> 16) < 0xa0;
    }
    static bool slugsColour(uint32_t c) {
        return (c >> 8 & 0xff) > 0xe0 && (c >> 16) > 0x60 && (c >> 16) < 0xa0 && (c & 0xff) < 0xa0;
    }
    static bool cellsColour(uint32_t c) {
        return (c >> 16) > 0xe0 && (c & 0xff) > 0xe0 && (c >> 8 & 0xff) < 0xa0;
    }
    // The light bar of the mark over the black of the test's screen.
    static bool mark(uint32_t c) {
        const int r = int(c >> 16), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return r > 0x28 && r < 0x50 && g > 0x28 && g < 0x50 && b < r;
    }

    void SetUp() override {
        OverlayDrawing::SetUp();
        view.hud.health = 100;
        view.hud.armor = 50;
        view.hud.slugs = 10;
        view.hud.rockets = 5;
        view.hud.cells = 80;
    }
};

TEST_F(OverlayHudValues, HealthHasItsLabelAboveItAndAmmunitionBesideIt) {
    overlay.draw(OverlayLayer::HudValues, view);
    // hud_health starts 10 pixels right of the centre: its digits, and above them its label.
    const auto health = rowRuns(kWidth / 2, kWidth, healthColour);
    ASSERT_EQ(health.size(), 2u);
    EXPECT_LT(health[1].second - health[1].first, health[0].second - health[0].first);
    // hud_health "0.5 -7 ...": the digits 7 of the 8 units below the centre, in the bottom
    // quarter; nothing of its colour in the top half.
    EXPECT_LT(health[0].second, kHeight / 4);
    EXPECT_EQ(count(0, kHeight / 2, kWidth, kHeight, healthColour), 0);
    // The ammunition ends at x -12 units (40 pixels); its labels start right of it.
    EXPECT_GT(count(44, 0, kWidth / 2, kHeight / 2, slugsColour), 8);
    EXPECT_GT(count(44, 0, kWidth / 2, kHeight / 2, cellsColour), 8);
}

TEST_F(OverlayHudValues, TheWeaponAtHandIsMarkedAndTheMarkMovesWithIt) {
    overlay.draw(OverlayLayer::HudValues, view);
    const auto slugsRows = rowRuns(0, 40, slugsColour), cellsRows = rowRuns(0, 40, cellsColour);
    ASSERT_EQ(slugsRows.size(), 1u);
    ASSERT_EQ(cellsRows.size(), 1u);
    EXPECT_EQ(count(0, 0, kWidth, kHeight, mark), 0);  // no weapon known: no mark
    for (const int weapon : {1, 3}) {
        SCOPED_TRACE(weapon);
        glClear(GL_COLOR_BUFFER_BIT);
        view.hud.weapon = weapon;
        overlay.draw(OverlayLayer::HudValues, view);
        const int slugs = count(0, slugsRows[0].first, kWidth / 2, slugsRows[0].second + 1, mark);
        const int cells = count(0, cellsRows[0].first, kWidth / 2, cellsRows[0].second + 1, mark);
        EXPECT_GT(weapon == 1 ? slugs : cells, 40);
        EXPECT_EQ(weapon == 1 ? cells : slugs, 0);
    }
}

TEST_F(OverlayHudValues, HealthBelowZeroShowsAsZero) {
    view.hud.health = 0;
    overlay.draw(OverlayLayer::HudValues, view);
    const std::vector<uint8_t> zero = window.pixels();
    glClear(GL_COLOR_BUFFER_BIT);
    view.hud.health = -40;
    overlay.draw(OverlayLayer::HudValues, view);
    EXPECT_EQ(window.pixels(), zero);
}

TEST_F(OverlayDrawing, ThePlayerWhoFraggedYouIsNamedWhileDead) {
    // hud_fragged "0 -4 0.045 0.045 1 0.45 0.45", centred: 22 pixels below the centre.
    const auto pink = [](uint32_t c) {
        return (c >> 16) > 0xe0 && (c >> 8 & 0xff) > 0x60 && (c >> 8 & 0xff) < 0x90;
    };
    const int line[4] = {kWidth / 4, kHeight / 2 - 30, kWidth * 3 / 4, kHeight / 2 - 14};
    overlay.draw(OverlayLayer::HudValues, view);
    EXPECT_EQ(count(line[0], line[1], line[2], line[3], pink), 0);
    view.hud.fraggedBy = "n1ghtj4r";
    overlay.draw(OverlayLayer::HudValues, view);
    EXPECT_GT(count(line[0], line[1], line[2], line[3], pink), 40);
}

TEST_F(OverlayDrawing, TheOwnScoreboardRowIsMarked) {
    view.scoreboard = {ScoreRow{0, 9, "leader", 10, 60000, false},
                       ScoreRow{1, 3, "me", 20, 60000, false, true}};
    overlay.draw(OverlayLayer::Scoreboard, view);
    const auto mark = [](uint32_t c) {
        const int r = int(c >> 16), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return r > 0x28 && r < 0x50 && g > 0x28 && g < 0x50 && b < r;
    };
    // The header at y 8 units (180 pixels), rows 3 and 4.5 units lower: 158 and 146.
    EXPECT_EQ(count(0, 156, kWidth, 168, mark), 0);
    EXPECT_GT(count(0, 140, kWidth, 154, mark), 200);
}

// Letters as tall and as deep as the fonts have, in rows 1.5 glyph units apart: every row of
// text stands apart from the next, in the menu and on the scoreboard.
TEST_F(OverlayDrawing, MenuAndScoreboardRowsNeverTouch) {
    const auto rowRunsOf = [&](const std::function<bool(uint32_t)>& test) {
        int runs = 0;
        bool inRun = false;
        for (int y = 0; y < kHeight; ++y) {
            const bool lit = count(0, y, kWidth, y + 1, test) > 0;
            runs += lit && !inRun;
            inRun = lit;
        }
        return runs;
    };
    setLayout(&HudLayouts::menu, "-15 10 0.0625 0.0625 1 1 1 1 0 1");
    view.menuShown = true;
    view.menu.title = "title";
    view.menu.entries = {"Agjy|", "Hqp[]", "(Qg)", "Wy{}", "Éjg@", "0123456789"};
    view.menu.selected = -1;
    overlay.draw(OverlayLayer::Menu, view);
    EXPECT_EQ(rowRunsOf(white), int(view.menu.entries.size()));

    glClear(GL_COLOR_BUFFER_BIT);
    view = OverlayView{};
    SetUp();
    for (const char* name : {"Agjy|", "Hqp[]", "(Qg)", "Wy{}"})
        view.scoreboard.push_back(ScoreRow{0, 10, name, 100, 60000, false});
    overlay.draw(OverlayLayer::Scoreboard, view);
    EXPECT_EQ(rowRunsOf(cyan), 1 + int(view.scoreboard.size()));  // the header and each row
}

// One column per frame, the newest at the right edge, each kind in its colour and height; the ping
// below. Laid out here 0.1 of the half screen per glyph unit from the centre: the graph is 128
// pixels wide (one per column) and 30 high, its foot 15.6 pixels above the centre.
TEST_F(OverlayDrawing, TheNetGraphShowsEachFrameInItsColourNewestAtTheRight) {
    setLayout(&HudLayouts::netGraph, "0 0 0.1 0.1 0.7 0.7 0.7 1 0 1");
    view.netGraph.columns.assign(100, NetColumn::Quiet);
    const struct {
        NetColumn kind;
        int count;
    } runs[] = {{NetColumn::Snapshot, 10},
                {NetColumn::Lost, 5},
                {NetColumn::Late, 5},
                {NetColumn::Extrapolated, 4},
                {NetColumn::Held, 4}};
    for (const auto& run : runs)
        view.netGraph.columns.insert(view.netGraph.columns.end(), run.count, run.kind);
    view.netGraph.pingMs = 120;
    overlay.draw(OverlayLayer::NetGraph, view);
    EXPECT_EQ(count(0, 0, kWidth, kHeight, [](uint32_t c) { return c != 0; }), 0);  // not shown

    view.netGraph.shown = true;
    overlay.draw(OverlayLayer::NetGraph, view);
    const int foot = kHeight / 2 + 16;
    int x = kWidth / 2 + 100;
    for (const auto& run : runs) {
        const NetColumnLook look = netColumnLook(run.kind);
        const auto ofKind = [&](uint32_t c) {
            const float rgb[3] = {float(c >> 16) / 255, float(c >> 8 & 0xff) / 255,
                                  float(c & 0xff) / 255};
            return std::fabs(rgb[0] - look.color.r) < 0.05f &&
                   std::fabs(rgb[1] - look.color.g) < 0.05f &&
                   std::fabs(rgb[2] - look.color.b) < 0.05f;
        };
        const int height = int(30 * look.height);
        // Each column is filled to its height, and only there.
        EXPECT_GE(count(x, foot, x + run.count, foot + height - 1, ofKind),
                  run.count * (height - 2))
            << int(run.kind);
        EXPECT_EQ(count(0, 0, x, kHeight, ofKind), 0) << int(run.kind);
        EXPECT_EQ(count(x, foot + height + 1, kWidth, kHeight, ofKind), 0) << int(run.kind);
        x += run.count;
    }
    EXPECT_EQ(x, kWidth / 2 + 128);
    // The ping's line in the layout's grey, below the columns.
    const auto grey = [](uint32_t c) {
        const uint32_t r = c >> 16, g = c >> 8 & 0xff, b = c & 0xff;
        return r == g && g == b && r >= 0xa8 && r <= 0xbb;
    };
    EXPECT_GT(count(kWidth / 2, kHeight / 2 - 4, kWidth, foot - 2, grey), 20);
}

// hud_netgraph "24.5 -17.5 0.04 0.04 ...", right-aligned: by default the graph stands in the
// bottom right corner, over the last sixth of the width.
TEST_F(OverlayDrawing, TheDefaultNetGraphStandsInTheBottomRightCorner) {
    view.netGraph.shown = true;
    view.netGraph.columns.assign(128, NetColumn::Snapshot);
    overlay.draw(OverlayLayer::NetGraph, view);
    const NetColumnLook look = netColumnLook(NetColumn::Snapshot);
    const auto snapshot = [&](uint32_t c) {
        return std::fabs(float(c >> 16) / 255 - look.color.r) < 0.05f &&
               std::fabs(float(c >> 8 & 0xff) / 255 - look.color.g) < 0.05f &&
               std::fabs(float(c & 0xff) / 255 - look.color.b) < 0.05f;
    };
    const int all = count(0, 0, kWidth, kHeight, snapshot);
    EXPECT_GT(all, 40);
    EXPECT_EQ(count(kWidth * 5 / 6 - 2, 0, kWidth, kHeight / 4, snapshot), all);
}

}  // namespace
}  // namespace va::test
