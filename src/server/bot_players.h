// The computer players on the server: addbot and rembot, the bots' memories, and their thinking
// once per frame before the match flow. Each of their commands answers on the server console,
// which an admin's rc reads back. Bots take the slots from kFirstBotSlot on, are named
// like anyone else, and are no connected clients: they neither vote nor lose a tournament.
#pragma once

#include "console/command_table.h"
#include "game/bots.h"
#include "server/server_context.h"
#include "server/sessions.h"

#include <array>

namespace va {

class BotPlayers {
public:
    BotPlayers(ServerContext& context, Sessions& sessions)
        : m_context(context), m_sessions(sessions) {}

    VarTable& table() { return m_table; }
    void registerCommands(HelpTable& help);
    // The bots server.cfg asked for before the map was loaded join once it is.
    void joinPending();
    void think();

private:
    void cmdAddBot(const Tokens& tokens);
    void cmdRemBot(const Tokens& tokens);
    // Whoever changed bot_inacc (the server's console or an admin's rc) reads what it means now.
    void onSkillChanged(const std::string& name, const std::string& oldValue,
                        const std::string& newValue);

    ServerContext& m_context;
    Sessions& m_sessions;
    int m_bots = 0;
    int m_pending = 0;  // asked for by server.cfg, before the map was loaded
    std::array<BotMemory, kMaxBots> m_memory{};
    CommandSet m_commands;

    MemberVarListener<BotPlayers> m_skillListener{this, &BotPlayers::onSkillChanged};
    VarTable m_table{&m_skillListener};
    const FloatVar& m_inaccuracy = m_table.add<FloatVar>(
        {"bot_inacc", "0", var_flags::kWatched,
         "How far bots aim off, in game units: 0 aims true, 200 is hard, 350 medium."});
    const IntVar& m_debug =
        m_table.add<IntVar>({"debugbot", "0", var_flags::kNotSaved,
                             "1: bots print what they decide on standard error."});
};

}  // namespace va
