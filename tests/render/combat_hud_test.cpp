// The fight's feedback drawn in a real window with the shipped fonts: each element where a
// user's layout puts it and in that layout's colour, the damage flash deepest on the attacker's
// side, and the kill feed at the top right by default.
#include "render/overlay_renderer.h"
#include "support/gl_test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace va::test {
namespace {

constexpr int kWidth = 320, kHeight = 240;

// A box for count, half open: columns x0 to x1 - 1 and rows y0 to y1 - 1, clipped to the window.
struct Region {
    int x0, y0, x1, y1;  // pixels, origin bottom left
};

class CombatDrawing : public ::testing::Test {
protected:
    // Skips the test when no GL window can be made, and gives the view the window's size. It also
    // sets an orthographic projection of one unit per pixel, so Region, px and py address the
    // pixels the overlay lights.
    void SetUp() override {
        VA_SKIP_WITHOUT_GL(window);
        view.viewport[2] = kWidth;
        view.viewport[3] = kHeight;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Replaces only the chosen member of view.layouts, parsing text against that member's value in
    // a default-constructed HudLayouts. It then clears to opaque black before drawing the combat
    // layer, so the counts that follow see this draw alone.
    void drawWith(HudLayout HudLayouts::*layout, const char* text) {
        static const HudLayouts kDefaults;
        view.layouts.*layout = parseHudLayout(text, kDefaults.*layout);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        overlay.draw(OverlayLayer::Combat, view);
    }

    // Reads the window back once and counts pixels of r that pass test. Parts of r off the window
    // are skipped, so a region reaching past the right edge counts only what is on screen.
    int count(const Region& r, const std::function<bool(uint32_t)>& test) const {
        const std::vector<uint8_t> pixels = window.pixels();
        int n = 0;
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, kHeight); ++y)
            for (int x = std::max(r.x0, 0); x < std::min(r.x1, kWidth); ++x)
                n += test(GlTestWindow::rgbAt(pixels, kWidth, x, y));
        return n;
    }

    GlTestWindow window{kWidth, kHeight};
    std::ostringstream fontMessages;
    OverlayRenderer overlay{VARENA_GAME_DIR, fontMessages};
    OverlayView view;
};

// These predicates read a pixel as 0xRRGGBB: red from bit 16 up, green in bits 8 to 15, blue in
// the low byte. The masked forms compare red and blue together as one number.
bool green(uint32_t c) { return (c >> 8 & 0xff) > 0xc0 && (c & 0xff00ff) < 0x400040; }
bool magenta(uint32_t c) { return (c & 0xff00ff) > 0xc000c0 && (c >> 8 & 0xff) < 0x40; }
bool cyan(uint32_t c) { return (c >> 16) < 0x40 && (c & 0xffff) > 0xc0c0; }
bool yellow(uint32_t c) { return (c >> 8) > 0xc0c0 && (c & 0xff) < 0x40; }
bool white(uint32_t c) { return c == 0xffffff; }
// A pixel whose every channel is 0x40 or less is left out of the lit totals.
bool anyLight(uint32_t c) {
    return (c >> 16) > 0x40 || (c >> 8 & 0xff) > 0x40 || (c & 0xff) > 0x40;
}

// Glyph units to pixels: x units of sx half widths from the centre.
int px(float units, float sx) { return int(kWidth / 2 + units * sx * kWidth / 2); }
// For example py(3, 0.1) is 120 + 3 x 0.1 x 120 = 156, and px(4, 0.1) is 160 + 4 x 0.1 x 160 =
// 224, the centre of the hit marker's region.
int py(float units, float sy) { return int(kHeight / 2 + units * sy * kHeight / 2); }

TEST_F(CombatDrawing, EachElementWhereItsLayoutPutsItInItsColour) {
    const struct {
        const char* what;
        std::function<void(CombatView&)> fill;
        HudLayout HudLayouts::*layout;
        const char* text;
        Region where;
        bool (*colour)(uint32_t);
    } cases[] = {
        {"hit marker",
         [](CombatView& v) { v.hitMarker = true; },
         &HudLayouts::hitMarker,
         "4 3 0.1 0.1 0 1 0 1 2 1",
         {px(4, 0.1f) - 30, py(3, 0.1f) - 22, px(4, 0.1f) + 30, py(3, 0.1f) + 22},
         green},
        {"frag message",
         [](CombatView& v) { v.fragMessage = "You fragged bob"; },
         &HudLayouts::fragMessage,
         "0 -5 0.08 0.08 1 0 1 1 2 1",
         {0, py(-5.6f, 0.08f), kWidth, py(-3.6f, 0.08f)},
         magenta},
        {"kill feed",
         [](CombatView& v) {
             v.feed = {{"bob [railgun] me", false}, {"x [fell]", false}};
         },
         &HudLayouts::killFeed,
         "-3 5 0.05 0.05 0 1 1 1 1 1",
         {0, py(2.6f, 0.05f) - 4, px(-3, 0.05f) + 3, py(6, 0.05f)},
         cyan},
        {"kill feed by default at the top right",
         [](CombatView& v) {
             // With empty layout text the region is the right half from rows 180 to 227, three
             // quarters of the height up to one twentieth below the top.
             v.feed = {{"bob [railgun] me", false}};
         },
         &HudLayouts::killFeed,
         "",
         {kWidth / 2, kHeight * 3 / 4, kWidth, kHeight - kHeight / 20},
         white},
        {"respawn countdown",
         [](CombatView& v) { v.respawnHint = "respawning in 0.6 s"; },
         &HudLayouts::respawnHint,
         "2 -2 0.05 0.05 1 1 0 1 0 1",
         {px(2, 0.05f) - 2, py(-2, 0.05f) - 4, kWidth, py(-1, 0.05f) + 4},
         yellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty CombatView, so only the element its fill sets has
        // content; layouts set by earlier cases stay in view.layouts.
        view.combat = CombatView{};
        c.fill(view.combat);
        drawWith(c.layout, c.text);
        const int inside = count(c.where, c.colour);
        EXPECT_GT(inside, 10);
        // Nothing else lit: everything drawn lies in the region.
        EXPECT_EQ(count({0, 0, kWidth, kHeight}, anyLight), count(c.where, anyLight));
    }
}

TEST_F(CombatDrawing, ThePlaceStandsUnderTheMessage) {
    view.combat.fragMessage = "You fragged bob";
    // With the message at -2 and scale 0.08 it stands near row py(-2, 0.08) = 100. The band below
    // it, rows 78 to 94, must stay empty until fragPlace is set.
    const Region under{0, py(-4.3f, 0.08f), kWidth, py(-2.6f, 0.08f)};
    drawWith(&HudLayouts::fragMessage, "0 -2 0.08 0.08 1 0 1 1 2 1");
    EXPECT_EQ(count(under, magenta), 0);
    view.combat.fragPlace = "2nd of 4";
    drawWith(&HudLayouts::fragMessage, "0 -2 0.08 0.08 1 0 1 1 2 1");
    EXPECT_GT(count(under, magenta), 10);
}

TEST_F(CombatDrawing, FlashIsDeepestOnTheAttackersSideAndEvenWithoutOne) {
    view.combat.damageFlash = true;
    const auto blueAt = [this](int x, int y) {
        return int(GlTestWindow::rgbAt(window.pixels(), kWidth, x, y) & 0xff);
    };
    const struct {
        DamageSide side;
        int x, y;  // a pixel on that side's band
    } sides[] = {{DamageSide::Left, 5, kHeight / 2},
                 {DamageSide::Right, kWidth - 5, kHeight / 2},
                 {DamageSide::Ahead, kWidth / 2, kHeight - 5},
                 {DamageSide::Behind, kWidth / 2, 5}};
    for (const auto& near : sides) {
        view.combat.damageSide = near.side;
        drawWith(&HudLayouts::damageFlash, "0 0 0.2 0.2 0 0 1 1 2 1");
        // The middle of the screen stays black whichever side is hit.
        EXPECT_EQ(GlTestWindow::rgbAt(window.pixels(), kWidth, kWidth / 2, kHeight / 2), 0u);
        for (const auto& other : sides)
            if (other.side != near.side) {
                // The hit side's band must be more than 0x40 bluer than each other side's, and
                // those others must still show some blue.
                EXPECT_GT(blueAt(near.x, near.y), blueAt(other.x, other.y) + 0x40);
                EXPECT_GT(blueAt(other.x, other.y), 0);
            }
    }
    view.combat.damageSide = DamageSide::All;
    drawWith(&HudLayouts::damageFlash, "0 0 0.2 0.2 0 0 1 1 2 1");
    for (const auto& side : sides) EXPECT_EQ(blueAt(side.x, side.y), blueAt(5, kHeight / 2));
}

TEST_F(CombatDrawing, OwnFeedLinesStandOnABar) {
    view.combat.feed = {{"me [railgun] bob", true}};
    drawWith(&HudLayouts::killFeed, "-3 5 0.05 0.05 0 1 1 1 1 1");
    // A bar pixel is neither black nor the text's cyan, and has red above 0x20.
    const auto bar = [](uint32_t c) { return c != 0 && !cyan(c) && (c >> 16) > 0x20; };
    // The box covers rows 144 to 155 and columns 0 to 138, from px(-3, 0.05) + 3 = 139.
    EXPECT_GT(count({0, py(4, 0.05f), px(-3, 0.05f) + 3, py(6, 0.05f)}, bar), 50);
}

}  // namespace
}  // namespace va::test
