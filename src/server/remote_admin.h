// Remote administration: the admin password (sv_adminpass), logins with their per-address and
// global budgets of wrong guesses, the admin right of each slot, and remote commands, which run
// in the server console and send its new lines back to the admin alone.
#pragma once

#include "console/var_store.h"
#include "console/var_table.h"
#include "server/server_context.h"
#include "server/sessions.h"

#include <array>
#include <string>

namespace va {

// The built-in default and the shipped example: never accepted as an admin password.
bool isPublicAdminPassword(const std::string& password);

class RemoteAdmin {
public:
    RemoteAdmin(ServerContext& context, Sessions& sessions)
        : m_context(context), m_sessions(sessions) {}

    VarTable& table() { return m_table; }
    // An operator who set sv_adminpass gets exactly that; otherwise this run gets a random one,
    // printed once on standard error only (never through the console, whose lines rc returns).
    void choosePassword();
    // The password of this run was made up at start (none, or a publicly known one, was set).
    bool passwordMadeUp() const { return m_madeUp; }
    void login(int id, const VarStore& block);
    void runCommand(int id, const VarStore& block);
    // The slot's client came or went: it is no admin.
    void forget(int id) { m_admins[size_t(id)] = false; }

private:
    ServerContext& m_context;
    Sessions& m_sessions;
    bool m_madeUp = false;
    std::array<bool, Sessions::kSlots> m_admins{};

    VarTable m_table;
    // Replaced by a random one at start unless server.cfg sets another.
    const TextVar& m_password = m_table.add<TextVar>(
        {"sv_adminpass", "dqvrnel", 0,
         "The admin password. Left unset or set to a published one (such as the default),\n"
         "each run chooses a random one and prints it on standard error."});
};

}  // namespace va
