// What lies under the pointer on the drawn menu, worked out with the shipped fonts and without a
// window: entries, the way back, and the gaps around the panel.
#include "render/menu_drawing.h"

#include <gtest/gtest.h>

#include <sstream>

namespace va::test {
namespace {

class MenuPointer : public ::testing::Test {
protected:
    MenuPointer() {
        layout.x = -24;  // the default hud_menu
        layout.y = 8;
        layout.sx = layout.sy = 0.04f;
        menu.title = "setup";
        menu.entries = {"player", "controls", "video"};
        menu.hasParent = true;
        menu.parentTitle = "velkor arena";
    }

    // The middle of row i below the title, in normalised screen coordinates.
    float rowMiddle(int i) const {
        return layout.sy * (layout.y - kMenuFirstEntry - kMenuEntryStep * float(i)) +
               layout.sy * 0.3f;  // about half a capital above the baseline
    }
    int at(float x, float y) { return menuEntryAt(fonts, layout, menu, x, y); }

    std::ostringstream messages;
    FontSet fonts{VARENA_GAME_DIR, messages};
    HudLayout layout;
    MenuView menu;
};

TEST_F(MenuPointer, EachRowAnswersForItsEntryOrTheWayBack) {
    const float x = layout.sx * (layout.x + 1);  // over the first letters
    const struct {
        int row;
        int entry;
    } cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, kMenuWayBack}, {4, kMenuWayBack}, {5, kMenuNothing},
    };
    for (const auto& c : cases) EXPECT_EQ(at(x, rowMiddle(c.row)), c.entry) << c.row;
    // The title is no entry.
    EXPECT_EQ(at(x, layout.sy * layout.y + layout.sy * 0.3f), kMenuNothing);
}

TEST_F(MenuPointer, RowsMeetHalfwaySoNoPointIsBetweenEntries) {
    const float x = layout.sx * (layout.x + 1);
    for (int i = 0; i < 2; ++i) {
        const float boundary = layout.sy * (layout.y - kMenuFirstEntry - kMenuEntryStep * float(i));
        for (float y = boundary; y > boundary - layout.sy * kMenuEntryStep; y -= 0.002f)
            EXPECT_NE(at(x, y), kMenuNothing) << i << " " << y;
    }
}

TEST_F(MenuPointer, BesideThePanelIsNothing) {
    const float y = rowMiddle(1);
    EXPECT_EQ(at(layout.sx * (layout.x - 2), y), kMenuNothing);  // left of the panel's margin
    EXPECT_EQ(at(0.9f, y), kMenuNothing);                        // far right of the longest entry
    EXPECT_EQ(at(layout.sx * (layout.x + 5), y), 1);
}

TEST_F(MenuPointer, AServerListIsAsWideAsItsColumns) {
    menu.entries = {"name\tmap\tplayers\tping", "a server\tvamap1\t1/8\t20"};
    menu.columns = {0, 18, 28, 35};
    EXPECT_EQ(at(layout.sx * (layout.x + 36), rowMiddle(1)), 1);  // over the ping
}

}  // namespace
}  // namespace va::test
