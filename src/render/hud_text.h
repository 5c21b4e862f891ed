// One HUD text placed by its layout: drawn with identity projection and model-view matrices,
// scaled by (sx, sy) and moved to (x + the alignment's offset, y), in a GLF font of the font set.
// The HUD, the menu, the names and the scoreboard all draw their text through here.
#pragma once

#include "render/font_set.h"
#include "render/hud_layout.h"
#include "render/panel.h"

#include <string_view>

namespace va {

// The x offset, in glyph units, that puts text with these bounds where the alignment wants it.
float alignmentOffset(const GlfBounds& bounds, int align);

// A text with letters as high and as deep as any: its box is the height of a row of text.
constexpr const char* kRowExtentText = "Ajy";

struct HudTextPlacement {
    float rowsDown = 0;  // glyph units below the layout's y (menu entries, scoreboard rows)
    float maxWidth = 0;  // glyph units; a wider text is squeezed to fit (0: no limit)
};

// Draws the text in the layout's colour, font and fill. Leaves the matrices, the current colour
// and the enabled state as it found them.
void drawHudText(FontSet& fonts, const HudLayout& layout, std::string_view text,
                 const HudTextPlacement& placement = {});
// The same with the layout's colour replaced (the menu's fixed colours).
void drawHudText(FontSet& fonts, const HudLayout& layout, Color3 color, std::string_view text,
                 const HudTextPlacement& placement = {});
// Where drawHudText puts the text's glyphs, in normalised screen coordinates (-1 to 1); empty when
// it draws nothing.
ScreenBox hudTextBox(FontSet& fonts, const HudLayout& layout, std::string_view text,
                     const HudTextPlacement& placement = {});

}  // namespace va
