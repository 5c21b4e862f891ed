// The end-of-match screen: who won, then the final table (frags, deaths, time played, name) with
// the viewer's own row marked, on a panel placed by the hud_matchsummary layout. The client fills
// its view from the states it saw; this file only draws it.
#pragma once

#include "render/font_set.h"
#include "render/hud_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace va {

struct MatchSummaryRow {
    std::string name;
    int frags = 0;
    int deaths = 0;
    uint32_t timeMillis = 0;  // played in the match
    bool own = false;         // the viewer's row, marked
};

struct MatchSummaryView {
    bool shown = false;
    std::string headline;               // the winner, or who tied
    std::vector<MatchSummaryRow> rows;  // in the order shown, best first
};

// The headline centred on the layout's x and y, the table's columns around that x below it.
void drawMatchSummary(FontSet& fonts, const HudLayout& layout, const MatchSummaryView& view);

}  // namespace va
