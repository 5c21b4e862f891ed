// The open menu: its title in red, its entries below with the selected one in yellow, and the way
// back to the menu above. Placed by the hud_menu layout, whose colours it does not use.
#pragma once

#include "render/color.h"
#include "render/font_set.h"
#include "render/hud_layout.h"

#include <string>
#include <vector>

namespace va {

// What an entry shows after its text: the crosshair figure a style will draw, or a colour.
struct MenuEntryMark {
    int crosshairStyle = -1;  // none when negative
    int crosshairColor = 7;
    bool swatch = false;
    Color3 swatchColor;
};

struct MenuView {
    std::string title;
    std::vector<std::string> entries;
    std::vector<MenuEntryMark> marks;  // by entry; entries past its end show none
    // When given: entries are rows of cells apart by tabs, each cell starting this many glyph
    // units right of the layout's x (the server list's columns).
    std::vector<float> columns;
    int selected = 0;
    bool hasParent = false;
    std::string parentTitle;
};

// Glyph units below the layout's y: the entries start 3 below the title, 1.5 apart.
constexpr float kMenuFirstEntry = 3.0f;
constexpr float kMenuEntryStep = 1.5f;

void drawMenu(FontSet& fonts, const HudLayout& layout, const MenuView& menu);

// What lies at a point of the drawn menu, in normalised screen coordinates (-1 to 1): an entry's
// index, kMenuWayBack for the way back to the menu above, or kMenuNothing. A row reaches halfway
// to the next, so the pointer is never between entries; the panel's width bounds it.
constexpr int kMenuNothing = -1, kMenuWayBack = -2;
int menuEntryAt(FontSet& fonts, const HudLayout& layout, const MenuView& menu, float x, float y);

}  // namespace va
