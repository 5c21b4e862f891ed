// The client's console commands: connection and chat, the held inputs that key bindings drive,
// key-binding management, configuration and map files, and quitting.
#include "client/client_app.h"

#include "console/config_text.h"
#include "console/file_system.h"
#include "console/printable_text.h"
#include "net/messages.h"
#include "render/screenshot.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>

namespace va {
namespace {

// A command that acts on press, with a minimum token count (fewer shows its help).
class PressCommand : public GatedCommand {
public:
    PressCommand(ClientApp* app, ClientApp::Handler handler, size_t minTokens)
        : GatedCommand(minTokens, ActsOn::Press), m_app(app), m_handler(handler) {}

protected:
    void run(Console&, const Tokens& tokens, bool) override { (m_app->*m_handler)(tokens); }

private:
    ClientApp* m_app;
    ClientApp::Handler m_handler;
};

// Commands that see both the press and the release of their key.
using HeldCommand = AppCommand<ClientApp>;

struct HeldBit {
    const char* name;
    uint32_t bit;
};

const HeldBit kHeldBits[] = {
    {"move_forward", input::kForward}, {"move_back", input::kBack},  {"move_left", input::kLeft},
    {"move_right", input::kRight},     {"move_jump", input::kJump},  {"fire1", input::kFireRail},
    {"fire2", input::kFireRocket},     {"fire3", input::kFireShaft}, {"kill", input::kKill},
};

// What the client shows at this moment is no setting: the editor's read-outs of this frame, and
// whether the console or the menu is down (the next start opens clear, whatever was up at quit).
bool savedSetting(const std::string& name) {
    return !name.starts_with("x_") && name != "ui_condown" && name != "ui_menudown";
}

}  // namespace

uint32_t fireBitOfWeapon(int weapon) {
    switch (weapon) {
    case 1: return input::kFireRail;
    case 2: return input::kFireRocket;
    case 3: return input::kFireShaft;
    default: return 0;
    }
}

void ClientApp::registerClientCommands() {
    struct Entry {
        const char* name;
        size_t minTokens;
        Handler press;               // press commands
        HeldCommand::Handler held;   // commands that see press and release
        Command* shared;             // commands made elsewhere
    };
    const Entry table[] = {
        {"admin", 2, &ClientApp::cmdSendLine, nullptr, nullptr},
        {"bind", 2, &ClientApp::cmdBind, nullptr, nullptr},
        {"connect", 2, &ClientApp::cmdConnect, nullptr, nullptr},
        {"record", 2, &ClientApp::cmdRecord, nullptr, nullptr},
        {"demo", 2, &ClientApp::cmdDemo, nullptr, nullptr},
        {"stop", 1, &ClientApp::cmdStop, nullptr, nullptr},
        {"disconnect", 1, &ClientApp::cmdDisconnect, nullptr, nullptr},
        {"exec", 0, nullptr, nullptr, m_exec.get()},
        {"fire", 1, nullptr, &ClientApp::holdInput, nullptr},
        {"fire1", 1, nullptr, &ClientApp::holdInput, nullptr},
        {"fire2", 1, nullptr, &ClientApp::holdInput, nullptr},
        {"fire3", 1, nullptr, &ClientApp::holdInput, nullptr},
        {"help", 0, nullptr, nullptr, &m_help},
        {"keys", 6, &ClientApp::cmdKeys, nullptr, nullptr},
        {"kill", 1, nullptr, &ClientApp::holdInput, nullptr},
        {"lk", 1, &ClientApp::cmdListKeys, nullptr, nullptr},
        {"lp", 1, &ClientApp::cmdListPlayers, nullptr, nullptr},
        {"move_forward", 1, nullptr, &ClientApp::holdInput, nullptr},
        {"move_back", 1, nullptr, &ClientApp::holdInput, nullptr},
        {"move_left", 1, nullptr, &ClientApp::holdInput, nullptr},
        {"move_right", 1, nullptr, &ClientApp::holdInput, nullptr},
        {"move_jump", 1, nullptr, &ClientApp::holdInput, nullptr},
        {"msgmode", 1, &ClientApp::cmdMsgMode, nullptr, nullptr},
        {"notready", 1, &ClientApp::cmdNotReady, nullptr, nullptr},
        {"play", 1, &ClientApp::cmdSendLine, nullptr, nullptr},
        {"quit", 1, &ClientApp::cmdQuit, nullptr, nullptr},
        {"rc", 2, &ClientApp::cmdSendLine, nullptr, nullptr},
        {"ready", 1, &ClientApp::cmdReady, nullptr, nullptr},
        {"reconnect", 1, &ClientApp::cmdReconnect, nullptr, nullptr},
        {"say", 2, &ClientApp::cmdSay, nullptr, nullptr},
        {"scores", 1, nullptr, &ClientApp::holdScores, nullptr},
        {"spec", 1, &ClientApp::cmdSendLine, nullptr, nullptr},
        {"unbindall", 1, &ClientApp::cmdUnbindAll, nullptr, nullptr},
        {"writemap", 2, &ClientApp::cmdWriteMap, nullptr, nullptr},
        {"newmap", 2, &ClientApp::cmdNewMap, nullptr, nullptr},
        {"edit", 1, nullptr, &ClientApp::cmdEdit, nullptr},
        {"writecfg", 2, &ClientApp::cmdWriteCfg, nullptr, nullptr},
        {"sum", 0, nullptr, nullptr, &sumCommand()},
        {"product", 0, nullptr, nullptr, &productCommand()},
        {"refresh", 1, &ClientApp::cmdRefresh, nullptr, nullptr},
        {"vote", 3, &ClientApp::cmdVote, nullptr, nullptr},
        {"xqbind", 2, &ClientApp::cmdCaptureBind, nullptr, nullptr},
        {"xvbind", 2, &ClientApp::cmdShowBinds, nullptr, nullptr},
        {"screenshot", 1, &ClientApp::cmdScreenshot, nullptr, nullptr},
    };
    for (const Entry& entry : table) {
        Command* command = entry.shared;
        if (entry.press)
            m_commands.push_back(std::make_unique<PressCommand>(this, entry.press, entry.minTokens));
        else if (entry.held)
            m_commands.push_back(std::make_unique<HeldCommand>(this, entry.held));
        if (!command) command = m_commands.back().get();
        m_console.registerCommand(entry.name, command);
    }
}

// --- Messages to the server ---

bool ClientApp::requireConnected(const Tokens& tokens) {
    if (m_state == kConnected) return true;
    m_console.out() << "Can't '" << tokens[0] << "', not connected." << std::flush;
    return false;
}

void ClientApp::sendJoined(int type, const char* key, const Tokens& tokens) {
    VarStore params;
    params.set(key, joinTokens(tokens, 1));
    sendParams(type, params);
}

// admin, rc, spec and play send the rest of their line in one entry of their message.
void ClientApp::cmdSendLine(const Tokens& tokens) {
    struct LineMessage {
        const char* command;
        int type;
        const char* key;
    };
    static const LineMessage kMessages[] = {
        {"admin", C2S_ADMIN, "arg"}, {"rc", C2S_RCON, "cmd"},
        {"spec", C2S_SPEC, "arg"},   {"play", C2S_PLAY, "arg"},
    };
    if (!requireConnected(tokens)) return;
    for (const LineMessage& message : kMessages)
        if (tokens[0] == message.command) sendJoined(message.type, message.key, tokens);
}

void ClientApp::cmdSay(const Tokens& tokens) {
    if (m_state != kConnected) {
        m_console.out() << "Can't 'say', not connected." << std::flush;
        return;
    }
    sendJoined(C2S_SAY, "msg", tokens);
}

void ClientApp::cmdVote(const Tokens& tokens) {
    if (m_state != kConnected) {
        m_console.out() << "Can't 'vote', not connected." << std::flush;
        return;
    }
    sendParams(C2S_VOTE, voteParams(tokens[1], tokens[2]));  // further tokens are not sent
}

// --- Connection ---

void ClientApp::cmdConnect(const Tokens& tokens) { connect(tokens[1]); }

void ClientApp::cmdDisconnect(const Tokens&) {
    if (m_state == kDisconnected)
        m_console.out() << "Already disconnected" << std::flush;
    else
        setClientState(kDisconnected);
}

void ClientApp::cmdReconnect(const Tokens&) {
    m_console.execute("connect " + m_vars.get("net_lastconnect"), true);
}

void ClientApp::cmdQuit(const Tokens&) {
    if (m_state != kDisconnected) setClientState(kDisconnected);
    m_soundStarted = false;
    m_sound.stop();
    if (m_vars.getInt("ui_autocfg") != 0) m_console.execute("writecfg vaconfig.cfg", true);
    m_quitRequested = true;
    requestQuit();
}

void ClientApp::cmdListPlayers(const Tokens& tokens) {
    if (!requireConnected(tokens)) return;
    std::ostream& out = m_console.out();
    out << "Clients:" << std::flush;
    const GameState& gs = state();
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        const player_info_t& info = gs.player[slot];
        const uint16_t type = gs.ent[slot].head.type;
        const std::string name = playerName(gs, slot);
        char line[64];
        std::snprintf(line, sizeof line, "%2d %c %c %c %20s", slot, info.reserved ? 'A' : ' ',
                      (gs.input[slot].flags & input::kReady) ? 'R' : ' ',
                      type == kEntPlayer ? 'P' : type == kEntSpectator ? 'S' : 'X', name.c_str());
        out << line << std::flush;
    }
}

// --- Held inputs ---

void ClientApp::holdInput(const Tokens& tokens, bool down) {
    const std::string& name = tokens[0];
    uint32_t bit = 0;
    for (const HeldBit& held : kHeldBits)
        if (name == held.name) bit = held.bit;
    if (name == "fire") bit = fireBitOfWeapon(m_vars.getInt("weapon"));

    const bool firing = name.compare(0, 4, "fire") == 0;
    if (down && (firing || name == "move_jump")) {
        const bool spectating = m_localId >= 0 && haveState() && state().ent[m_localId].head.type == kEntSpectator;
        if (spectating || m_state == kPlayback) m_vars.setInt("cl_follow", m_vars.getInt("cl_follow") + 1);
    }
    if (name.size() == 5 && firing && m_vars.getInt("debugedit") != 0) {
        editorButton(name[4] - '1', down);
        m_input.flags &= ~bit;
        return;
    }
    // A press and its release between two input sends (a quick click, a tap) must still reach
    // the server: while connected, the release waits until the press has been sent long enough
    // (settleLatchedInputs).
    if (down) {
        m_input.flags |= bit;
        if (m_state == kConnected) {
            m_unsentPresses |= bit;
            m_lastPressTime = m_frameTime;
        }
        m_lateReleases &= ~bit;
    } else if (m_unsentPresses & bit) {
        m_lateReleases |= bit;
    } else {
        m_input.flags &= ~bit;
    }
}

void ClientApp::holdScores(const Tokens&, bool down) { m_scoresHeld = down; }

void ClientApp::cmdReady(const Tokens&) { m_input.flags |= input::kReady; }

void ClientApp::cmdNotReady(const Tokens&) { m_input.flags &= ~input::kReady; }

// --- Key bindings ---

void ClientApp::cmdBind(const Tokens& tokens) {
    const int code = keyCode(tokens[1]);
    std::ostream& out = m_console.out();
    if (code == 0) {
        out << "Invalid key \"" << tokens[1] << "\"" << std::flush;
        return;
    }
    if (tokens.size() == 2)
        out << "\"" << keyName(code) << "\" -> \"" << m_binds[size_t(code)] << "\"" << std::flush;
    else
        m_binds[size_t(code)] = joinTokens(tokens, 2);
}

void ClientApp::cmdUnbindAll(const Tokens&) {
    // Keypad, lock and modifier keys (256 and up) keep their bindings.
    for (int code = 0; code < 256; ++code) m_binds[size_t(code)].clear();
}

void ClientApp::cmdKeys(const Tokens& tokens) {
    const char* const commands[] = {"move_forward", "move_back", "move_left", "move_right", "move_jump"};
    std::string line;
    for (int i = 0; i < 5; ++i) line += "bind " + tokens[size_t(i + 1)] + " " + commands[i] + ";";
    m_console.execute(line, true);
}

void ClientApp::cmdCaptureBind(const Tokens& tokens) {
    m_pendingBind = joinTokens(tokens, 1);
    m_capturing = true;
    m_console.out() << "Press a key to bind to \"" << m_pendingBind << "\"." << std::flush;
}

void ClientApp::cmdShowBinds(const Tokens& tokens) {
    for (size_t i = 1; i < tokens.size(); ++i) {
        std::string key;
        for (int code = 0; code < kKeyCount; ++code)
            if (m_binds[size_t(code)] == tokens[i]) {
                key = keyName(code);
                break;
            }
        m_console.out() << "\"" << tokens[i] << "\" <- \"" << key << "\"" << std::flush;
    }
}

void ClientApp::cmdListKeys(const Tokens&) {
    std::string line;
    for (const std::string& name : allKeyNames()) line += name + " ";
    m_console.out() << "Valid keys:" << std::flush;
    m_console.out() << line << std::flush;
}

void ClientApp::cmdMsgMode(const Tokens& tokens) {
    m_prompt = true;
    m_console.setInputLine(tokens.size() == 1 ? "say " : joinTokens(tokens, 1) + " ");
}

// --- Files ---

// The client writes files under names typed by the player, but also by menu entries and by key
// bindings that a shared config may have set up: they stay inside the game directory. True (after
// the command's own failure line and the reason) when the name is refused.
bool ClientApp::refusedOutside(const std::string& name, const std::string& failure) {
    if (FileSystem::staysInside(name)) return false;
    m_console.out() << failure << std::flush;
    m_console.out() << "Only names inside the game directory are written (no absolute names or '..')."
                    << std::flush;
    return true;
}

void ClientApp::cmdWriteMap(const Tokens& tokens) {
    std::ostream& out = m_console.out();
    if (!m_world.loaded()) {
        out << "Can't '" << tokens[0] << "', world not loaded." << std::flush;
        return;
    }
    if (refusedOutside(tokens[1], "error: couldn't open '" + tokens[1] + "'.")) return;
    std::unique_ptr<std::ostream> file = m_files->openWrite(tokens[1]);
    if (!file || file->fail()) {
        out << "error: couldn't open '" << tokens[1] << "'." << std::flush;
        return;
    }
    m_world.write(*file);
    out << "Wrote map to '" << tokens[1] << "'." << std::flush;
}

void ClientApp::cmdNewMap(const Tokens& tokens) {
    std::ostream& out = m_console.out();
    if (refusedOutside(tokens[1], "error: couldn't open '" + tokens[1] + "'.")) return;
    std::unique_ptr<std::ostream> file = m_files->openWrite(tokens[1]);
    if (!file || file->fail()) {
        out << "error: couldn't open '" << tokens[1] << "'." << std::flush;
        return;
    }
    *file << startingMapText();
    out << "Wrote new map to '" << tokens[1] << "'." << std::flush;
}

void ClientApp::cmdWriteCfg(const Tokens& tokens) {
    if (writeConfig(tokens[1])) m_console.out() << "Wrote config to '" << tokens[1] << "'." << std::flush;
}

// The bindings of codes 0 to 255 and every variable, as lines that exec runs back. The file
// holds the password, so only its owner may read it; it replaces the old one in a single rename,
// so a failed write leaves the old file as it was.
bool ClientApp::writeConfig(const std::string& name) {
    if (refusedOutside(name, "error: couldn't open '" + name + "'.")) return false;
    std::string text = "unbindall\n";
    for (int code = 0; code < 256; ++code) {
        const std::string& binding = m_binds[size_t(code)];
        if (binding.empty()) continue;
        if (quotable(binding))
            text += "bind \"" + keyName(code) + "\" \"" + quotedText(binding) + "\"\n";
        else
            leftOut("the binding of " + keyName(code));
    }
    std::set<std::string> names;
    m_vars.collectNames(names);
    for (const std::string& var : names) {
        if (!savedSetting(var)) continue;
        if (plainName(var) && quotable(m_vars.get(var)))
            text += "set " + var + " \"" + quotedText(m_vars.get(var)) + "\"\n";
        else
            leftOut(var);
    }
    std::string error;
    if (!m_files->replaceFile(name, text, true, error)) {
        m_console.out() << "error: couldn't open '" << name << "'." << std::flush;
        std::cerr << "writecfg: " << error << std::endl;  // the reason, for the console log
        return false;
    }
    return true;
}

void ClientApp::leftOut(const std::string& what) {
    m_console.out() << "writecfg: left out " << printableText(what)
                    << ": it holds a double quote, a line break or a character that is not a name's."
                    << std::flush;
}

void ClientApp::cmdScreenshot(const Tokens& tokens) {
    std::string name = tokens.size() > 1 ? tokens[1] : std::string();
    if (!name.empty() && refusedOutside(name, "error: couldn't write screenshot '" + name + "'.")) return;
    if (name.empty() && !nextScreenshotName(".", ".jpg", name)) {
        m_console.out() << "error: no free screenshot name." << std::flush;
        return;
    }
    m_pendingScreenshot = name;  // taken when this frame is drawn
}

// --- Steps that other parts of the client fill in ---

// edit: the map editor's subcommands; nothing at all unless the editor is on.
void ClientApp::cmdEdit(const Tokens& tokens, bool down) {
    if (m_vars.getInt("debugedit") == 0) return;
    if (tokens.size() < 2) {
        if (down) m_console.execute("help " + tokens[0], true);  // once per key stroke
        return;
    }
    m_editor.command(tokens, down);
}

void ClientApp::editorButton(int button, bool down) { m_editor.button(button, down); }

}  // namespace va
