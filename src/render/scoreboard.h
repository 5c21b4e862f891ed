// The scoreboard shown while the scores key is held: players by score, either in the old style
// (the console's bitmap font, red, fixed columns) or in four columns placed by the
// hud_scoreboard_ layouts with the spectators below.
#pragma once

#include "render/font_set.h"
#include "render/hud_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace va {

struct ScoreRow {
    int slot = 0;
    int score = 0;
    std::string name;
    int ping = 0;
    uint32_t timeMillis = 0;  // in the game since the player entered
    bool spectator = false;
    bool own = false;  // the viewer's own row, marked
};

// Players first, by descending score, equal scores in slot order; then the spectators in slot
// order.
std::vector<ScoreRow> orderScoreboard(std::vector<ScoreRow> rows);
// "mm:ss", two digits each: 465000 ms -> "07:45".
std::string minutesSeconds(uint32_t millis);
// The old style's lines: the header, the rule, and one "% 5d %-12s %4d %s" row per player (a
// longer name is cut at 12 characters, so the ping and time columns stay in line).
std::vector<std::string> oldScoreboardLines(const std::vector<ScoreRow>& ordered);

// In the old style, or placed by the four hud_scoreboard_ layouts. viewport: x, y, width, height
// in pixels; (centreX, centreY) the viewport centre.
void drawScoreboard(FontSet& fonts, bool oldStyle, const HudLayouts& layouts,
                    const std::vector<ScoreRow>& ordered, const int viewport[4], int centreX,
                    int centreY);

}  // namespace va
