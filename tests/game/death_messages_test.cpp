// The client names who fragged its player from the server's death line: only an exact kill line
// with the player as victim names anyone.
#include "game/death_messages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace va::test {
namespace {

GameState threePlayers() {
    GameState gs{};
    const char* names[] = {"me", "bob", "it's me"};
    for (int slot = 0; slot < 3; ++slot) {
        gs.ent[slot].head.type = kEntPlayer;
        std::strncpy(gs.player[slot].name, names[slot], sizeof gs.player[slot].name - 1);
    }
    gs.ent[2].head.type = kEntSpectator;  // a killer may have gone to spectate since
    return gs;
}

TEST(DeathMessages, OnlyAKillOfTheVictimNamesItsKiller) {
    const GameState gs = threePlayers();
    const struct {
        std::string text;
        std::string killer;
    } cases[] = {
        {deathMessage("bob", "me", false, kDamageRail), "bob"},
        {deathMessage("bob", "me", false, kDamageTelefrag), "bob"},
        {deathMessage("it's me", "me", false, kDamageSplash), "it's me"},
        {deathMessage("bob", "me", false, kDamageKillTrigger), "bob"},  // the plain wording
        {deathMessage("", "me", true, kDamageSuicide), ""},
        {deathMessage("me", "bob", false, kDamageRail), ""},
        {deathMessage("nobody", "me", false, kDamageRail), ""},  // not a player here
        {"bob: " + deathMessage("bob", "me", false, kDamageRail), ""},
        {deathMessage("bob", "me", false, kDamageRail) + " ", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(killerAnnouncedIn(c.text, gs, 0), c.killer) << c.text;
    EXPECT_EQ(killerAnnouncedIn(cases[0].text, gs, -1), "");
    EXPECT_EQ(killerAnnouncedIn(cases[0].text, gs, kMaxPlayers), "");
}

}  // namespace
}  // namespace va::test
