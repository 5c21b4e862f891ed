/*
 * Passes the server's lines and each replaced state on to a CombatLog, and has it fill the overlay
 * and report death, but only while inGame holds: not disconnected, a state held, and a valid local
 * slot. Every call stamps the time with nowMillis.
 */
#include "client/combat_feedback.h"

#include "platform/clock.h"

#include <algorithm>

namespace va {

bool CombatFeedback::inGame() const {
    return m_connection.state() != kDisconnected && m_connection.haveState() &&
           m_connection.validLocalId();
}

void CombatFeedback::serverText(const std::string& text, const std::string&) {
    if (inGame())
        m_log.serverText(text, m_connection.gameState(), m_connection.localId(), nowMillis());
}

void CombatFeedback::heldStateReplaced(const uint8_t* state) {
    if (inGame())
        m_log.stateReplaced(*reinterpret_cast<const GameState*>(state), m_connection.localId(),
                            nowMillis());
}

void CombatFeedback::fill(OverlayView& view) const {
    if (!inGame()) return;
    // A negative ui_hitmarkertime becomes 0 before the unsigned cast, so the marker's window is
    // empty rather than nearly endless.
    m_log.fill(uint32_t(std::max(m_hitMarkerTime.get(), 0)), view.combat, view.hud.fraggedBy,
               view.hud.fraggedWith, m_connection.gameState(), m_connection.localId(), nowMillis());
}

bool CombatFeedback::playerDead() const {
    return inGame() && CombatLog::deadPlayer(m_connection.gameState(), m_connection.localId());
}

}  // namespace va
