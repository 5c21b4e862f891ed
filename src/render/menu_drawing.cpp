#include "render/menu_drawing.h"

#include "console/printable_text.h"
#include "render/hud_text.h"

namespace va {
namespace {

constexpr Color3 kTitleColor{1, 0, 0}, kSelectedColor{1, 1, 0}, kEntryColor{1, 1, 1};
constexpr Color3 kWayBackColor{0.7f, 0.7f, 0.7f};

}  // namespace

void drawMenu(FontSet& fonts, const HudLayout& layout, const MenuView& menu) {
    drawHudText(fonts, layout, kTitleColor, printableText(menu.title));
    float rowsDown = kMenuFirstEntry;
    for (size_t i = 0; i < menu.entries.size(); ++i, rowsDown += kMenuEntryStep) {
        const Color3 color = int(i) == menu.selected ? kSelectedColor : kEntryColor;
        drawHudText(fonts, layout, color, printableText(menu.entries[i]), {rowsDown, 0});
    }
    if (!menu.hasParent) return;
    drawHudText(fonts, layout, kWayBackColor, "return to " + printableText(menu.parentTitle),
                {rowsDown, 0});
    drawHudText(fonts, layout, kWayBackColor, "(backspace)", {rowsDown + kMenuEntryStep, 0});
}

}  // namespace va
