#include "game/death_messages.h"

namespace va {

std::string deathMessage(const std::string& k, const std::string& v, bool self, uint16_t kind) {
    if (self) return "'" + v + "' just couldn't take it anymore.";
    switch (kind) {
    case kDamageRail:
        return "'" + k + "' railed '" + v + "' until he died from getting railed too much.";
    case kDamageSplash:
        return "'" + k + "' totally devastated poor '" + v + "' with his skillful rocket spam.";
    case kDamageRocket:
        return "'" + k + "' fed '" + v + "' a face-full of rocket loving.";
    case kDamageShaft:
        return "'" + k + "' lightning gunned '" + v + "' with his shaft.";
    case kDamageTelefrag:
        return "'" + k + "' telefragged '" + v + "'.  And '" + v + "' was like, 'OMG!'";
    default:
        return "'" + k + "' killed '" + v + "'.";
    }
}

std::string killerAnnouncedIn(const std::string& text, const GameState& gs, int victimSlot) {
    if (victimSlot < 0 || victimSlot >= kMaxPlayers) return "";
    const std::string victim = playerName(gs, victimSlot);
    // The default wording stands for every other kind.
    const uint16_t kinds[] = {kDamageRail,  kDamageSplash,   kDamageRocket,
                              kDamageShaft, kDamageTelefrag, kDamageKillTrigger};
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        const uint16_t type = gs.ent[slot].head.type;
        if (slot == victimSlot || (type != kEntPlayer && type != kEntSpectator)) continue;
        const std::string killer = playerName(gs, slot);
        for (const uint16_t kind : kinds)
            if (text == deathMessage(killer, victim, false, kind)) return killer;
    }
    return "";
}

}  // namespace va
