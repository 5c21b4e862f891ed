// The client's side of the 2D overlay: copies what the console, the menu, the held game state
// and the keys say into the overlay's view, finds the player under the crosshair, keeps the big
// message and the notify level, and draws the overlay's layers in their fixed order.
#pragma once

#include "client/bindings.h"
#include "client/client_component.h"
#include "client/combat_feedback.h"
#include "client/connection.h"
#include "client/match_summary.h"
#include "client/menus.h"
#include "client/narration.h"
#include "client/player_input.h"
#include "client/prediction.h"
#include "client/question.h"
#include "console/command_table.h"
#include "render/overlay_renderer.h"

#include <memory>
#include <utility>

namespace va {

// Where the overlay draws: the viewport in pixels and its centre.
struct ScreenArea {
    int viewport[4] = {0, 0, 0, 0};
    int centreX = 0, centreY = 0;
};

class OverlayFilling : public ClientComponent {
public:
    struct Sources {
        const Connection& connection;
        const Prediction& prediction;
        const PlayerInput& input;
        const Bindings& bindings;
        const Menu& menu;
        const Narration& narration;
        const Question& question;
        const CombatFeedback& combat;
        const MatchSummary& matchSummary;
    };
    OverlayFilling(Console& console, VarStore& vars, const Sources& sources);
    // The fonts are read from the game folders.
    void start(const ClientStart& start) override;
    VarTable* varTable() override { return &m_table; }
    void registerCommands(HelpTable& help) override;

    // Once per frame: notify lines shown fade by one line per 3 seconds, and debugconsole copies
    // the console's lines to standard error (for logs and tests).
    void frame(const FrameStep& step) override;
    double notifyLevel() const { return m_notifyLevel; }
    // A line from the server: a "major" one shows in big letters for ui_bigmsgtime.
    void serverText(const std::string& text, const std::string& info) override;
    const std::string& bigMessage() const { return m_bigMessage; }
    uint32_t bigMessageEnd() const { return m_bigMessageEnd; }
    bool scoresHeld() const { return m_scoresHeld; }
    bool scoresShown() const;

    // Looks for another player under the crosshair, whose name then shows for a second.
    void traceCrosshairName();
    // That player's slot, or -1.
    int crosshairTarget() const;
    void fill(OverlayView& view, const ScreenArea& area) const;
    std::string warmupHint(const GameState& gs) const;
    // Every layer, in the order of OverlayLayer.
    void draw(const ScreenArea& area);
    // What of the open menu lies under the pointer at (x, y), in window pixels from the top left
    // of a window the viewport fills: an entry, the way back, or nothing (menuEntryAt).
    int menuEntryAt(const ScreenArea& area, int x, int y);

private:
    void holdScores(const Tokens& tokens, bool down);
    void updateNotifyLevel(uint32_t frameMillis);
    void showBigMessage(const std::string& text);
    void fillConsole(ConsoleView& console, int centreY) const;
    void fillLayouts(OverlayView& view) const;
    void fillMenu(OverlayView& view) const;
    MenuEntryMark entryMark(const MenuItem& entry) const;
    // Page Up and Down scroll by the rows the console shows; it opens at the newest line.
    void followConsole(int centreY);
    void fillNarration(OverlayView& view) const;
    OverlayRenderer& renderer();
    void fillNetGraph(NetGraphView& graph, const GameState& gs, int localId) const;

    Console& m_console;
    VarStore& m_vars;
    Sources m_sources;
    GameFolders m_fontFolders;
    std::unique_ptr<OverlayRenderer> m_renderer;  // renderer() makes it
    double m_notifyLevel = 0.0;                   // notify lines shown
    double m_consoleRowsSeen = 0.0;  // the console's rows when the notify level last rose
    int m_crosshairSlot = -1;
    uint32_t m_crosshairUntil = 0;
    std::string m_bigMessage;
    uint32_t m_bigMessageEnd = 0;
    bool m_scoresHeld = false;
    bool m_consoleWasDown = false;

    VarTable m_table;
    const IntVar& m_netGraph = m_table.add<IntVar>(
        {"cl_netgraph", "0", 0,
         "1: the net graph shows, per frame, snapshots that came late (yellow) or after lost ones "
         "(red) and others drawn on (blue) or standing (violet) past the newest, and the ping."});
    const IntVar& m_noPrint = m_table.add<IntVar>(
        {"ui_noprint", "0", 0, "1: no console lines over the game while the console is closed."});
    const IntVar& m_bigMessageTime = m_table.add<IntVar>(
        {"ui_bigmsgtime", "3000", 0, "How long (milliseconds) big messages stay on screen."});
    const IntVar& m_crosshairColour =
        m_table.add<IntVar>({"crosshair_color", "7", 0,
                             "The crosshair's colour: 1 red, 2 green, 4 blue, added (7 white)."});
    const FloatVar& m_crosshairSize =
        m_table.add<FloatVar>({"crosshair_size", "32.0", 0, "The crosshair's size in pixels."});
    const FloatVar& m_crosshairWidth = m_table.add<FloatVar>(
        {"crosshair_width", "1.0", 0, "The width of the crosshair's lines in pixels."});
    const IntVar& m_crosshairStyle =
        m_table.add<IntVar>({"crosshair_style", "1", 0, "The crosshair's figure, 0 for none."});
    const TextVar& m_textColour =
        m_table.add<TextVar>({"vid_textcolor", "0.8 0.8 0.8", 0,
                              "The console's text colour: red green blue, each 0 to 1."});
    const TextVar& m_chatColour = m_table.add<TextVar>(
        {"vid_chatcolor", "0 1 0", 0, "The colour of server and chat lines: red green blue."});
    const TextVar& m_inputColour = m_table.add<TextVar>(
        {"vid_inputcolor", "0.7 0.7 0", 0, "The colour of typed lines: red green blue."});
    const TextVar& m_promptColour = m_table.add<TextVar>(
        {"vid_promptcolor", "1 1 0", 0, "The chat prompt's colour: red green blue."});
    const IntVar& m_mirrorConsole =
        m_table.add<IntVar>({"debugconsole", "0", var_flags::kNotSaved,
                             "1: console lines are copied to standard error."});
    const IntVar& m_consoleDown = m_table.use<IntVar>("ui_condown");
    const IntVar& m_menuDown = m_table.use<IntVar>("ui_menudown");
    const IntVar& m_fps = m_table.use<IntVar>("fps");
    const IntVar& m_follow = m_table.use<IntVar>("cl_follow");
    const IntVar& m_weapon = m_table.use<IntVar>("weapon");
    const IntVar& m_oldScoreboard = m_table.add<IntVar>(
        {"ui_oldscoreboard", "0", 0, "1: the scoreboard in its old plain layout."});
    // Each hud_ variable and the layout of the view it fills (rows added by the constructor).
    std::vector<std::pair<const TextVar*, HudLayout HudLayouts::*>> m_hudLayouts;
    CommandSet m_commands;
};

}  // namespace va
