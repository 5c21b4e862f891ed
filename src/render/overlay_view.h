// What the 2D overlay draws from: everything the client knows that lies over the 3D view, copied
// into plain values each frame. The overlay never sees the client, the connection or the state.
#pragma once

#include "render/combat_hud.h"
#include "render/console_overlay.h"
#include "render/crosshair.h"
#include "render/hud.h"
#include "render/hud_layout.h"
#include "render/match_summary_panel.h"
#include "render/menu_drawing.h"
#include "render/net_graph.h"
#include "render/scoreboard.h"

#include <string>
#include <vector>

namespace va {

struct OverlayView {
    int viewport[4] = {0, 0, 0, 0};  // x, y, width, height in pixels
    int centreX = 0, centreY = 0;
    HudLayouts layouts;          // where each text element goes, from the hud_ variables
    bool oldScoreboard = false;  // ui_oldscoreboard

    CrosshairStyle crosshair;
    ConsoleView console;
    bool menuShown = false;
    MenuView menu;
    HudValues hud;
    std::string crosshairName;         // the player under the crosshair, or empty
    std::string following;             // the followed player's name, or empty
    std::string warmupHint;            // how to declare ready, while the player has not
    std::vector<ScoreRow> scoreboard;  // in the order shown
    MatchSummaryView matchSummary;     // the match that just ended
    // A demo's narration on screen, oldest first, and a question waiting for its answer.
    std::vector<std::string> narration;
    NetGraphView netGraph;
    CombatView combat;  // hits, frags, the kill feed and the respawn countdown
};

// The overlay's layers, in the order the frame draws them: the game's read-outs first, then what
// the player opened over them, the console last so that what a command prints is never hidden.
enum class OverlayLayer {
    TitleBackdrop,  // connected to nothing and playing no demo: behind the menu
    Crosshair,
    HudValues,
    NetGraph,
    CrosshairName,
    Following,
    WarmupHint,
    Combat,  // given way to the menu and the console
    MatchSummary,
    Scoreboard,
    Narration,  // over the game, or over the title when a demo has ended
    Menu,
    Console,
};

}  // namespace va
