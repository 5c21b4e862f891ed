// The client's side of the 2D overlay: copies what the console, the menu, the held game state
// and the keys say into the overlay's view, finds the player under the crosshair, keeps the big
// message and the notify level, and draws the overlay's layers in their fixed order.
#pragma once

#include "client/bindings.h"
#include "client/command_table.h"
#include "client/connection.h"
#include "client/menus.h"
#include "client/player_input.h"
#include "client/prediction.h"
#include "render/overlay_renderer.h"

#include <memory>

namespace va {

// Where the overlay draws: the viewport in pixels and its centre.
struct ScreenArea {
    int viewport[4] = {0, 0, 0, 0};
    int centreX = 0, centreY = 0;
};

class OverlayFilling {
public:
    struct Sources {
        const Connection& connection;
        const Prediction& prediction;
        const PlayerInput& input;
        const Bindings& bindings;
        const Menu& menu;
    };
    OverlayFilling(Console& console, VarStore& vars, const Sources& sources);

    void registerVars();
    void registerCommands();

    // Once per frame: notify lines shown fade by one line per 3 seconds.
    void updateNotifyLevel(uint32_t frameMillis);
    double notifyLevel() const { return m_notifyLevel; }
    // A message in big letters, for ui_bigmsgtime.
    void showBigMessage(const std::string& text);
    const std::string& bigMessage() const { return m_bigMessage; }
    uint32_t bigMessageEnd() const { return m_bigMessageEnd; }
    bool scoresHeld() const { return m_scoresHeld; }

    // Looks for another player under the crosshair, whose name then shows for a second.
    void traceCrosshairName();
    // That player's slot, or -1.
    int crosshairTarget() const;
    void fill(OverlayView& view, const ScreenArea& area) const;
    std::string warmupHint(const GameState& gs) const;
    // Every layer, in the order of OverlayLayer.
    void draw(const ScreenArea& area);

private:
    void holdScores(const Tokens& tokens, bool down);
    void fillConsole(ConsoleView& console, int centreY) const;
    void fillMenu(OverlayView& view) const;

    Console& m_console;
    VarStore& m_vars;
    Sources m_sources;
    std::unique_ptr<OverlayRenderer> m_renderer;  // made at the first drawn frame
    double m_notifyLevel = 0.0;                   // notify lines shown
    double m_consoleRowsSeen = 0.0;               // the console's rows when the notify level last rose
    int m_crosshairSlot = -1;
    uint32_t m_crosshairUntil = 0;
    std::string m_bigMessage;
    uint32_t m_bigMessageEnd = 0;
    bool m_scoresHeld = false;
    CommandSet m_commands;
};

}  // namespace va
