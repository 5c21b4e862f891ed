// What a started client without a window puts into the overlay's view: console lines with their
// kinds, the notify level that printed rows raise, the menu where the cursor stands.
#include "client_fixture.h"
#include "support/memory_transport.h"

namespace va::test {
namespace {

class HudView : public ClientFixture {
protected:
    OverlayView view() {
        OverlayView v;
        client.parts().overlay.fill(v, ScreenArea{});
        return v;
    }
};

TEST_F(HudView, PrintedRowsRaiseTheNotifyLevelUpToFourLines) {
    // What start-up and the configuration files printed fades by a line every 3 seconds.
    SimulatedClock clock;
    client.frame();
    client.frame();
    clock.advance(3100);
    client.frame();
    const double faded = client.parts().overlay.notifyLevel();
    ASSERT_LT(faded, 3.0);
    run("echo one row");
    client.frame();
    EXPECT_GT(client.parts().overlay.notifyLevel(), faded + 0.9);
    EXPECT_LE(client.parts().overlay.notifyLevel(), faded + 1.0);
    for (int i = 0; i < 10; ++i) run("echo more");
    client.frame();
    EXPECT_LE(client.parts().overlay.notifyLevel(), 4.0);
    EXPECT_GT(client.parts().overlay.notifyLevel(), 3.9);
}

TEST_F(HudView, ConsoleLinesNewestFirstWithTheirKinds) {
    run("ui_menudown 0");
    tap(Key::kDownArrow);  // nothing: the menu is up and the console too
    run("ui_condown 1");
    type("echo typed");
    tap(Key::kEnter);
    type("half");
    const OverlayView v = view();
    ASSERT_GE(v.console.lines.size(), 2u);
    EXPECT_EQ(v.console.lines[0].text, "typed");
    EXPECT_EQ(v.console.lines[0].kind, LineKind::Text);
    EXPECT_EQ(v.console.lines[1].text, "echo typed");
    EXPECT_EQ(v.console.lines[1].kind, LineKind::Input);
    EXPECT_TRUE(v.console.down);
    EXPECT_EQ(v.console.input, "half");
    EXPECT_EQ(v.console.cursor, 4u);
    EXPECT_FALSE(v.menuShown);
    EXPECT_TRUE(v.scoreboard.empty());  // no game state yet
}

TEST_F(HudView, MenuViewFollowsTheCursor) {
    OverlayView v = view();
    EXPECT_TRUE(v.menuShown);
    EXPECT_EQ(v.menu.title, "velkor arena");
    EXPECT_EQ(v.menu.entries.size(), 11u);
    EXPECT_EQ(v.menu.selected, 0);
    EXPECT_FALSE(v.menu.hasParent);
    tap(Key::kDownArrow);
    tap(Key::kDownArrow);
    tap(Key::kEnter);
    tap(Key::kUpArrow);
    v = view();
    EXPECT_EQ(v.menu.title, "multiplayer");
    ASSERT_FALSE(v.menu.entries.empty());
    EXPECT_EQ(v.menu.selected, int(v.menu.entries.size()) - 1);   // up from the first: the last
    EXPECT_EQ(v.menu.entries.back(), "server password: (none)");  // a setting shows its value
    EXPECT_TRUE(v.menu.hasParent);
    EXPECT_EQ(v.menu.parentTitle, "velkor arena");
}

TEST_F(HudView, TheCrosshairFollowsItsVariables) {
    struct Case {
        const char* settings;
        int color, style;
        float size, width;
    };
    const Case cases[] = {
        {"", 7, 1, 32.0f, 1.0f},  // the defaults
        {"crosshair_color 1; crosshair_style 3; crosshair_size 48; crosshair_width 2.5", 1, 3,
         48.0f, 2.5f},
        {"crosshair_style 0", 1, 0, 48.0f, 2.5f},
    };
    for (const Case& c : cases) {
        run(c.settings);
        const CrosshairStyle drawn = view().crosshair;
        EXPECT_EQ(drawn.color, c.color) << c.settings;
        EXPECT_EQ(drawn.style, c.style) << c.settings;
        EXPECT_EQ(drawn.size, c.size) << c.settings;
        EXPECT_EQ(drawn.width, c.width) << c.settings;
    }
}

TEST_F(HudView, LayoutsAreClientVariablesWithTheirDefaults) {
    EXPECT_EQ(client.vars().get("hud_timer"), "16 15 0.0625 0.0625 1 0.5 0 1 1 1");
    EXPECT_EQ(client.vars().get("hud_bigmsg"), "0 2 0.0625 0.0625 0 1 0 1 2 1");
    const OverlayView v = view();
    EXPECT_EQ(v.layouts.timer.x, 16.0f);
    EXPECT_EQ(v.layouts.bigMessage.align, kAlignCentre);
    EXPECT_FALSE(v.oldScoreboard);
}

// The view holds each layout as its variable reads now; what a text leaves unsaid or cannot say
// keeps the element's default.
TEST_F(HudView, LayoutsAndTheScoreboardStyleFollowTheirVariables) {
    run("set hud_menu \"-15 10 0.0625 0.0625 0 0 1\"; set hud_health nonsense");
    run("ui_oldscoreboard 1");
    const OverlayView v = view();
    EXPECT_EQ(v.layouts.menu.x, -15.0f);
    EXPECT_EQ(v.layouts.menu.color.b, 1.0f);
    EXPECT_EQ(v.layouts.menu.font, 1);  // the default's, from "-24 8 0.04 0.04 1 1 1 1 0 1"
    EXPECT_EQ(v.layouts.health.x, 0.5f);
    EXPECT_EQ(v.layouts.health.font, 6);
    EXPECT_TRUE(v.oldScoreboard);
}

}  // namespace
}  // namespace va::test
