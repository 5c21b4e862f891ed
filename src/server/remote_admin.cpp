#include "server/remote_admin.h"

#include "net/messages.h"

#include <algorithm>
#include <iostream>
#include <random>

namespace va {
namespace {

// The built-in admin password and the example in the shipped server.cfg: both are in public
// files, so a server never accepts them.
const char* const kPublicAdminPasswords[] = {"dqvrnel", "change me"};

std::string randomPassword() {
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    std::string password;
    for (int i = 0; i < 12; ++i) password += kAlphabet[pick(device)];
    return password;
}

}  // namespace

bool isPublicAdminPassword(const std::string& password) {
    for (const char* known : kPublicAdminPasswords)
        if (password == known) return true;
    return false;
}

void RemoteAdmin::choosePassword() {
    const std::string& set = m_password.get();
    if (!set.empty() && !isPublicAdminPassword(set)) return;
    const std::string password = randomPassword();
    m_password.set(password);
    m_madeUp = true;
    std::cerr << "sv_adminpass is not set: the admin password of this run is '" << password
              << "'.\nTo choose your own, put a line like this in server.cfg: "
              << "set sv_adminpass \"<password>\"" << std::endl;
}

// Passwords are judged per address, which keeps its count of wrong guesses across reconnects:
// after a few in a minute, nothing more is judged until a minute after the first of them, then
// one a minute. All addresses together have a budget too, so that many cannot make up for it.
// Only a connected client's address counts, which it proved: a forged source guesses nothing.
void RemoteAdmin::login(int id, const VarStore& block) {
    if (!block.exists("arg")) return;
    const std::string& password = m_password.get();
    if (password.empty() || isPublicAdminPassword(password)) {
        m_sessions.toClient(id, "sv_adminpass not set.");
        return;
    }
    const std::optional<uint32_t> address = m_sessions.address(id);
    if (!address) return;
    AddressBook& addresses = m_sessions.addresses();
    const uint32_t now = m_context.now;
    uint32_t waitMs = 0;
    if (!addresses.mayGuess(*address, now, waitMs)) {
        m_sessions.toClient(id, "You must wait " + std::to_string(waitMs) +
                                    " msec to try another admin password.");
        return;
    }
    if (block.get("arg") == password) {
        addresses.guessedRight(*address);
        m_admins[size_t(id)] = true;
        m_sessions.toEveryone("'" + m_sessions.playerName(id) + "' has become an admin.");
    } else {
        if (addresses.guessedWrong(*address, now))
            std::cerr << "admin passwords: " << AddressBook::kGlobalGuesses
                      << " wrong ones within a minute; no more are judged until it is over"
                      << std::endl;
        m_sessions.toClient(id, "Invalid password.");
    }
}

// The command runs with the server console's rights; its output goes back to the admin only, and
// nothing of it reaches the log, where a password could otherwise end up.
void RemoteAdmin::runCommand(int id, const VarStore& block) {
    if (!m_admins[size_t(id)]) {
        m_sessions.toClient(id, "You are not an admin.");
        return;
    }
    std::cerr << "'" << m_sessions.playerName(id) << "' (" << id << ") ran a remote command."
              << std::endl;
    Console& console = m_context.console;
    const uint64_t before = console.linesAdded();
    console.setMirror(nullptr);
    m_context.runRemote(block.get("cmd"));
    console.setMirror(&std::cerr);
    const size_t added =
        size_t(std::min<uint64_t>(console.linesAdded() - before, console.lineCount()));
    for (size_t i = added; i-- > 0;)
        m_sessions.sendText(console.line(i).text, text_info::kPlain, id, false);
}

}  // namespace va
