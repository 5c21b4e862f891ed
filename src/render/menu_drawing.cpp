#include "render/menu_drawing.h"

#include "console/printable_text.h"
#include "render/crosshair.h"
#include "render/hud_text.h"
#include "render/panel.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace va {
namespace {

constexpr Color3 kTitleColor{1, 0, 0}, kSelectedColor{1, 1, 0}, kEntryColor{1, 1, 1};
constexpr Color3 kWayBackColor{0.7f, 0.7f, 0.7f};
// Glyph units of panel around the text; between columns, and the last column's width.
constexpr float kPanelMargin = 0.8f;
constexpr float kColumnGap = 0.8f, kLastColumnWidth = 8.0f;

struct MenuLine {
    std::string text;
    Color3 color;
    HudTextPlacement place;
    float x = 0;     // glyph units right of the layout's x: the column
    int entry = -1;  // the entry it shows (its first column), or -1
};

// An entry's line, or with columns one line per cell, each squeezed to end before the next cell
// that holds text: empty cells lend their room to the one before ("not answering" takes the
// room of a silent server's players and ping).
void addEntry(std::vector<MenuLine>& lines, const MenuView& menu, size_t i, float rowsDown) {
    const Color3 color = int(i) == menu.selected ? kSelectedColor : kEntryColor;
    if (menu.columns.empty()) {
        lines.push_back({printableText(menu.entries[i]), color, {rowsDown, 0}, 0, int(i)});
        return;
    }
    const std::string& text = menu.entries[i];
    std::vector<std::string> cells;
    for (size_t start = 0; start <= text.size() && cells.size() < menu.columns.size();) {
        const size_t tab = std::min(text.find('\t', start), text.size());
        cells.push_back(text.substr(start, tab - start));
        start = tab + 1;
    }
    for (size_t column = 0; column < cells.size(); ++column) {
        size_t next = column + 1;
        while (next < cells.size() && cells[next].empty()) ++next;
        const float width = next < menu.columns.size()
                                ? menu.columns[next] - menu.columns[column] - kColumnGap
                                : menu.columns.back() - menu.columns[column] + kLastColumnWidth;
        lines.push_back({printableText(cells[column]),
                         color,
                         {rowsDown, width},
                         menu.columns[column],
                         column == 0 ? int(i) : -1});
    }
}

std::vector<MenuLine> menuLines(const MenuView& menu) {
    std::vector<MenuLine> lines = {{printableText(menu.title), kTitleColor, {0, 0}}};
    float rowsDown = kMenuFirstEntry;
    for (size_t i = 0; i < menu.entries.size(); ++i, rowsDown += kMenuEntryStep)
        addEntry(lines, menu, i, rowsDown);
    if (menu.hasParent) {
        lines.push_back(
            {"return to " + printableText(menu.parentTitle), kWayBackColor, {rowsDown, 0}});
        lines.push_back({"(backspace)", kWayBackColor, {rowsDown + kMenuEntryStep, 0}});
    }
    return lines;
}

HudLayout atColumn(HudLayout layout, float x) {
    layout.x += x;
    return layout;
}

// After the entry's text, a row high: a colour swatch, or the crosshair figure in the overlay's
// pixels.
void drawEntryMark(const MenuEntryMark& mark, const ScreenBox& text, const ScreenBox& row) {
    if (text.empty || row.empty) return;
    const float height = row.y1 - row.y0;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float widthPerHeight = float(viewport[3]) / float(std::max(viewport[2], 1));
    const float side = height * widthPerHeight;  // as wide as it is high on screen
    const ScreenBox square{text.x1 + side, row.y0, text.x1 + 2 * side, row.y1, false};
    if (mark.swatch) drawHudPanel(square, mark.swatchColor, 1.0f);
    if (mark.crosshairStyle < 0) return;
    CrosshairStyle figure;
    figure.style = mark.crosshairStyle;
    figure.color = mark.crosshairColor;
    figure.size = height * float(viewport[3]) / 2;
    figure.width = 2;
    const int x = viewport[0] + int((square.x0 + square.x1 + 2) / 4 * float(viewport[2]));
    const int y = viewport[1] + int((square.y0 + square.y1 + 2) / 4 * float(viewport[3]));
    drawCrosshair(figure, x, y);
}

ScreenBox menuPanel(FontSet& fonts, const HudLayout& layout, const std::vector<MenuLine>& lines) {
    ScreenBox panel;
    for (const MenuLine& line : lines) {
        panel.add(hudTextBox(fonts, atColumn(layout, line.x), line.text, line.place));
        panel.add(hudTextBox(fonts, layout, kRowExtentText, line.place));
    }
    return panel.grown(kPanelMargin * layout.sx, kPanelMargin * layout.sy);
}

}  // namespace

int menuEntryAt(FontSet& fonts, const HudLayout& layout, const MenuView& menu, float x, float y) {
    const ScreenBox panel = menuPanel(fonts, layout, menuLines(menu));
    if (panel.empty || x < std::min(panel.x0, panel.x1) || x > std::max(panel.x0, panel.x1))
        return kMenuNothing;
    // The way back takes two rows: "return to ..." and "(backspace)".
    const size_t rows = menu.entries.size() + (menu.hasParent ? 2 : 0);
    for (size_t i = 0; i < rows; ++i) {
        const float rowsDown = kMenuFirstEntry + kMenuEntryStep * float(i);
        const ScreenBox row = hudTextBox(fonts, layout, kRowExtentText, {rowsDown, 0});
        if (row.empty) return kMenuNothing;
        // Rows are kMenuEntryStep apart: each takes half the step above and below its middle.
        const float middle = (row.y0 + row.y1) / 2, half = std::abs(layout.sy) * kMenuEntryStep / 2;
        if (y >= middle - half && y < middle + half)
            return i < menu.entries.size() ? int(i) : kMenuWayBack;
    }
    return kMenuNothing;
}

void drawMenu(FontSet& fonts, const HudLayout& layout, const MenuView& menu) {
    const std::vector<MenuLine> lines = menuLines(menu);
    const ScreenBox panel = menuPanel(fonts, layout, lines);
    drawHudPanel(panel, kPanelColor, kPanelOpacity);
    if (menu.selected >= 0 && size_t(menu.selected) < menu.entries.size()) {
        const float rowsDown = kMenuFirstEntry + kMenuEntryStep * float(menu.selected);
        ScreenBox bar = hudTextBox(fonts, layout, kRowExtentText, {rowsDown, 0});
        bar.x0 = panel.x0;
        bar.x1 = panel.x1;
        drawHudPanel(bar, kMarkColor, kMarkOpacity);
    }
    for (const MenuLine& line : lines) {
        const HudLayout place = atColumn(layout, line.x);
        drawHudText(fonts, place, line.color, line.text, line.place);
        if (line.entry >= 0 && size_t(line.entry) < menu.marks.size())
            drawEntryMark(menu.marks[size_t(line.entry)],
                          hudTextBox(fonts, place, line.text, line.place),
                          hudTextBox(fonts, layout, kRowExtentText, line.place));
    }
}

}  // namespace va
