// The client's part that tells the player what they just did and what was done to them: hears
// the server's lines and the replaced states through the component interface, keeps them in a
// CombatLog, and fills the overlay's CombatView (and the killer under "fragged by") each frame.
#pragma once

#include "client/client_component.h"
#include "client/combat_log.h"
#include "client/connection.h"
#include "console/var_table.h"
#include "render/overlay_view.h"

namespace va {

class CombatFeedback : public ClientComponent {
public:
    explicit CombatFeedback(const Connection& connection) : m_connection(connection) {}

    VarTable* varTable() override { return &m_table; }
    void reset() override { m_log.reset(); }
    void serverText(const std::string& text, const std::string& info) override;
    void heldStateReplaced(const uint8_t* state) override;

    // The combat view and the killer, while the player is in a game or a demo.
    void fill(OverlayView& view) const;
    // The player is dead: the scoreboard opens by itself until they are back.
    bool playerDead() const;

private:
    bool inGame() const;

    const Connection& m_connection;
    CombatLog m_log;

    VarTable m_table;
    const IntVar& m_hitMarkerTime = m_table.add<IntVar>(
        {"ui_hitmarkertime", "250", 0,
         "How long (milliseconds) the hit marker stays around the crosshair after a hit."});
};

}  // namespace va
