#include "render/menu_drawing.h"

#include "console/printable_text.h"
#include "render/hud_text.h"
#include "render/panel.h"

namespace va {
namespace {

constexpr Color3 kTitleColor{1, 0, 0}, kSelectedColor{1, 1, 0}, kEntryColor{1, 1, 1};
constexpr Color3 kWayBackColor{0.7f, 0.7f, 0.7f};
// Glyph units of panel around the text.
constexpr float kPanelMargin = 0.8f;

struct MenuLine {
    std::string text;
    Color3 color;
    float rowsDown;
};

std::vector<MenuLine> menuLines(const MenuView& menu) {
    std::vector<MenuLine> lines = {{printableText(menu.title), kTitleColor, 0}};
    float rowsDown = kMenuFirstEntry;
    for (size_t i = 0; i < menu.entries.size(); ++i, rowsDown += kMenuEntryStep) {
        const Color3 color = int(i) == menu.selected ? kSelectedColor : kEntryColor;
        lines.push_back({printableText(menu.entries[i]), color, rowsDown});
    }
    if (menu.hasParent) {
        lines.push_back({"return to " + printableText(menu.parentTitle), kWayBackColor, rowsDown});
        lines.push_back({"(backspace)", kWayBackColor, rowsDown + kMenuEntryStep});
    }
    return lines;
}

}  // namespace

void drawMenu(FontSet& fonts, const HudLayout& layout, const MenuView& menu) {
    const std::vector<MenuLine> lines = menuLines(menu);
    ScreenBox panel;
    for (const MenuLine& line : lines) {
        panel.add(hudTextBox(fonts, layout, line.text, {line.rowsDown, 0}));
        panel.add(hudTextBox(fonts, layout, kRowExtentText, {line.rowsDown, 0}));
    }
    panel = panel.grown(kPanelMargin * layout.sx, kPanelMargin * layout.sy);
    drawHudPanel(panel, kPanelColor, kPanelOpacity);
    if (menu.selected >= 0 && size_t(menu.selected) < menu.entries.size()) {
        const float rowsDown = kMenuFirstEntry + kMenuEntryStep * float(menu.selected);
        ScreenBox bar = hudTextBox(fonts, layout, kRowExtentText, {rowsDown, 0});
        bar.x0 = panel.x0;
        bar.x1 = panel.x1;
        drawHudPanel(bar, kMarkColor, kMarkOpacity);
    }
    for (const MenuLine& line : lines)
        drawHudText(fonts, layout, line.color, line.text, {line.rowsDown, 0});
}

}  // namespace va
