// The outgoing command: the held inputs that key bindings drive (movement, fire, kill, ready),
// the view the mouse turns, and the latch that lets a quick press reach the server. The
// prediction sends it; the connection names the held state by its ack.
#pragma once

#include "client/command_table.h"
#include "client/connection.h"
#include "game/input_cmd.h"

namespace va {

class EditorBridge;

// The fire bit of a weapon number (1 rail, 2 rocket, 3 shaft); 0 for any other number.
uint32_t fireBitOfWeapon(int weapon);

class PlayerInput {
public:
    PlayerInput(Console& console, VarStore& vars, const Connection& connection, EditorBridge& editor);

    void registerVars();
    void registerCommands();

    InputCmd& command() { return m_input; }
    const InputCmd& command() const { return m_input; }
    bool ready() const { return (m_input.flags & input::kReady) != 0; }
    void forceReady() { m_input.flags |= input::kReady; }
    // Leaving a game: nothing held, nothing latched.
    void reset();

    // The mouse turns the view (not while the console is down).
    void look(int dx, int dy);
    // The server moved the view, the player died, or a match is on: the command follows.
    void followServer();
    // The server turned the view (spawn, teleport) for a few of its frames: the command takes
    // its angles. Checked on every applied snapshot as well as in the frame.
    void followServerTurn(const GameState& gs);
    // After a send: presses released since they went out in two server frames let go.
    void settleLatchedInputs();

private:
    void holdInput(const Tokens& tokens, bool down);
    void cmdReady(const Tokens& tokens);
    void cmdNotReady(const Tokens& tokens);
    void onWatchedVarChanged(const std::string& name, const std::string& oldValue, const std::string& newValue);
    void releaseHeldInputs();
    void moveFireBit();

    Console& m_console;
    VarStore& m_vars;
    const Connection& m_connection;
    EditorBridge& m_editor;

    InputCmd m_input{};
    uint32_t m_unsentPresses = 0;  // held-input bits pressed and not yet sent long enough
    uint32_t m_lateReleases = 0;   // of those, the ones already released: cleared after the send
    uint32_t m_lastPressTime = 0;  // the game clock at the newest of those presses

    MemberVarListener<PlayerInput> m_watch{this, &PlayerInput::onWatchedVarChanged};
    CommandSet m_commands;
};

}  // namespace va
