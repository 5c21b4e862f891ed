/*
 * Runs the addbot and rembot console commands and each frame's bot thinking. Bots fill consecutive
 * slots from kFirstBotSlot, counted by m_bots, with m_memory indexed by the same bot number;
 * rembot takes the highest, so the slots stay contiguous. An addbot given before the world is
 * loaded only raises m_pending, which joinPending later replays as console addbot commands.
 */
#include "server/bot_players.h"

#include "game/game.h"
#include "game/world_access.h"
#include "server/player_names.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <utility>

namespace va {

void BotPlayers::registerCommands(HelpTable& help) {
    static const CommandRow<BotPlayers> kRows[] = {
        {"addbot", 1, &BotPlayers::cmdAddBot, nullptr,
         "Usage: addbot\nA bot joins the game (two at most)."},
        {"rembot", 1, &BotPlayers::cmdRemBot, nullptr,
         "Usage: rembot\nThe last bot to join leaves."},
    };
    m_commands.add<BotPlayers>(m_context.console, help, this, kRows);
}

void BotPlayers::joinPending() {
    // Cleared before replaying because cmdAddBot counts m_pending against kMaxBots: left in place,
    // the pending bots would fill the limit and refuse their own joins. The loop stops once the
    // world is not loaded.
    const int pending = std::exchange(m_pending, 0);
    for (int i = 0; i < pending && worldq::loaded(m_context.world); ++i)
        m_context.console.execute("addbot", true);
}

void BotPlayers::think() {
    const float inaccuracy = float(m_inaccuracy.get());
    std::ostream* debug = m_debug.on() ? &std::cerr : nullptr;
    for (int bot = 0; bot < m_bots; ++bot)
        bot_think(m_context.gs, m_context.world, kFirstBotSlot + bot, m_memory[size_t(bot)],
                  inaccuracy, debug);
}

void BotPlayers::cmdAddBot(const Tokens&) {
    Console& console = m_context.console;
    // Pending bots count too: with one bot in and one pending, addbot is refused.
    if (m_bots + m_pending >= kMaxBots) {
        console.print("Both bot slots are taken.");
        return;
    }
    // server.cfg runs before the map is loaded: its bots join once it is.
    if (!worldq::loaded(m_context.world)) {
        ++m_pending;
        console.print("A bot joins once the map is loaded.");
        return;
    }
    GameState& gs = m_context.gs;
    Game& game = *m_context.game;
    const int slot = kFirstBotSlot + m_bots;
    const BotIdentity& bot = botIdentity(slot);
    player_info_t& info = gs.player[slot];
    // A bot's name is unique among the players like anyone's.
    const std::string name = distinctName(bot.name, [&](const std::string& candidate) {
        return m_sessions.nameTaken(candidate, slot);
    });
    // Zeroing first and copying at most the field size minus one keeps the name NUL-terminated;
    // longer names are cut.
    std::memset(info.name, 0, sizeof info.name);
    std::memcpy(info.name, name.data(), std::min(name.size(), sizeof info.name - 1));
    std::memcpy(info.body_color, bot.body, 3);
    std::memcpy(info.eye_color, bot.eye, 3);
    // On failure the slot is emptied again and m_bots is not raised, so the next addbot tries the
    // same slot.
    if (!game.create_player(gs, m_context.world, slot)) {
        console.print("Couldn't add a bot: " + game.errorText());
        game.clearError();
        if (gs.ent[slot].head.type != kEntFree) game.destroy_player(gs, m_context.world, slot);
        gs.player[slot] = player_info_t{};
        return;
    }
    m_memory[size_t(m_bots)] = BotMemory{};
    ++m_bots;
    console.print("Bot '" + name + "' joined the game.");
}

void BotPlayers::cmdRemBot(const Tokens&) {
    Console& console = m_context.console;
    if (m_bots == 0) {
        if (m_pending > 0) {
            --m_pending;
            console.print("A bot that was to join will not.");
        } else {
            console.print("There is no bot to remove.");
        }
        return;
    }
    // Lowering the count first makes slot the highest bot's.
    --m_bots;
    const int slot = kFirstBotSlot + m_bots;
    const std::string name = m_sessions.playerName(slot);
    m_context.game->destroy_player(m_context.gs, m_context.world, slot);
    console.print("Bot '" + name + "' left the game.");
}

// Named like the skills a player picks in the menus: exact values by name, others by number.
void BotPlayers::onSkillChanged(const std::string&, const std::string&, const std::string&) {
    const int inaccuracy = int(m_inaccuracy.get());
    // The value is truncated toward zero, and a named skill applies only when the value is whole
    // and equal to it, so 200.5 reads as aiming off by 200 units and 0.5 as aiming true.
    std::string skill = inaccuracy == 0 ? "nightmare (aims true)" : "";
    for (const BotSkill& known : kBotSkills)
        if (known.inaccuracy == inaccuracy && double(inaccuracy) == m_inaccuracy.get())
            skill = known.name;
    if (skill.empty()) skill = "aiming off by " + std::to_string(inaccuracy) + " units";
    m_context.console.print("Bot difficulty: " + skill + ".");
}

}  // namespace va
