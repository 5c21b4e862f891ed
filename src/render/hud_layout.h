// Where and how a HUD text element is drawn: ten numbers in a hud_ variable ("x y sx sy r g b
// font align fill"), parsed by the client into the overlay's view every frame so that a changed
// variable shows on the next frame. A layout is user text: whatever it holds, the element ends up
// with sane numbers.
#pragma once

#include "render/color.h"

#include <string>
#include <string_view>
#include <vector>

namespace va {

// How a text stands to its layout's x.
enum HudAlign { kAlignStart = 0, kAlignEnd = 1, kAlignCentre = 2 };  // others: its own origin

struct HudLayout {
    float x = 0, y = 0;                // glyph units
    float sx = 0.0625f, sy = 0.0625f;  // one glyph unit, in half screen widths and heights
    Color3 color{1, 1, 1};
    int font = 1;  // font slot, 0 to 10
    int align = kAlignStart;
    bool filled = true;  // false: outline glyphs
};

// Scales beyond this many half screens per glyph unit (or below its inverse) draw nothing a
// player could read, and push vertices far outside the screen.
constexpr float kHudMaxScale = 4.0f;

// Reads a layout. Fields are read in order until the first that is not a finite number; each
// field not given, unreadable or out of range keeps the fallback's value. Colours are clamped to
// 0..1, the font slot to 0..10.
HudLayout parseHudLayout(std::string_view text, const HudLayout& fallback);

// Every element's layout, as the overlay draws them; each starts at its variable's default.
struct HudLayouts {
    HudLayouts();
    HudLayout timer, health, armor, slugs, rockets, cells, score, fps;
    HudLayout crosshairNames, following, warmup;
    HudLayout scoreboardScore, scoreboardName, scoreboardPing, scoreboardTime;
    HudLayout menu, bigMessage, fragged, netGraph;
    HudLayout hitMarker, damageFlash, fragMessage, killFeed, respawnHint;
    HudLayout matchSummary;
};

// The hud_ variables with their default texts and the layout each places, in the order the
// client registers them.
struct HudVariable {
    const char* name;
    HudLayout HudLayouts::*layout;
    const char* defaultText;
    const char* element;  // what it places, in words
};
const std::vector<HudVariable>& hudVariables();
// The default layout of a hud_ variable; a plain layout for an unknown name.
HudLayout defaultHudLayout(std::string_view name);

}  // namespace va
