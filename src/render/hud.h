// The HUD values of the followed player (match clock, health, armour, ammunition, score and its
// lead, frame rate, the big message) and the two name lines, each placed by its hud_ variable.
#pragma once

#include "render/font_set.h"
#include "render/hud_layout.h"

#include <cstdint>
#include <string>

namespace va {

struct HudValues {
    uint32_t clockMillis = 0;  // since the match (or warm-up) began
    int health = 0, armor = 0;
    unsigned slugs = 0, rockets = 0, cells = 0;
    int score = 0;
    int best = 0;  // the best other player's score; the own score when there is none
    unsigned fps = 0;
    std::string bigMessage;
    int weapon = 0;           // the weapon at hand, marked: 1 rail, 2 rocket, 3 lightning; 0 none
    std::string fraggedBy;    // while dead: the player who made the kill
    std::string fraggedWith;  // and the weapon, when the line that announced it named one
};

// "h:mm:ss", hours without a leading zero: 247000 ms -> "0:04:07".
std::string clockText(uint32_t millis);
// The score and, in parentheses, how far it leads (+) or trails (-) the best: "12 (+3)", "5 (-2)".
std::string scoreText(int score, int best);

void drawHudValues(FontSet& fonts, const HudLayouts& layouts, const HudValues& values);
// A player's name, or a line of text, on its line (the crosshair name, the followed player, the
// warm-up hint).
void drawHudName(FontSet& fonts, const HudLayout& layout, const std::string& name);

}  // namespace va
