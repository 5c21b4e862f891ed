// The outgoing command: the held inputs that key bindings drive (movement, fire, kill, ready),
// the view the mouse turns, and the latch that lets a quick press reach the server. The
// prediction sends it; the connection names the held state by its ack.
#pragma once

#include "client/connection.h"
#include "console/command_table.h"
#include "game/input_cmd.h"

namespace va {

class EditorBridge;

// The fire bit of a weapon number (1 rail, 2 rocket, 3 shaft); 0 for any other number.
uint32_t fireBitOfWeapon(int weapon);

class PlayerInput : public ClientComponent {
public:
    PlayerInput(Console& console, const Connection& connection, EditorBridge& editor);

    VarTable* varTable() override { return &m_table; }
    void registerCommands(HelpTable& help) override;

    InputCmd& command() { return m_input; }
    const InputCmd& command() const { return m_input; }
    bool ready() const { return (m_input.flags & input::kReady) != 0; }
    void forceReady() { m_input.flags |= input::kReady; }
    // Leaving a game: nothing held, nothing latched.
    void reset() override;
    // "forceready" from the server readies the player.
    void serverText(const std::string& text, const std::string& info) override;
    void heldStateReplaced(const uint8_t* state) override;
    void frame(const FrameStep&) override { followServer(); }

    // The mouse turns the view (not while the console is down).
    void look(int dx, int dy);
    // The server moved the view, the player died, or a match is on: the command follows.
    void followServer();
    // The server turned the view (spawn, teleport) for a few of its frames: the command takes
    // its angles. Checked on every applied snapshot as well as in the frame.
    void followServerTurn(const GameState& gs);
    // After a send: presses released since they went out in two server frames let go.
    void settleLatchedInputs();
    // The console or menu opened: keys held now would never see their release.
    void releaseHeldInputs();

private:
    void holdInput(const Tokens& tokens, bool down);
    void cmdReady(const Tokens& tokens);
    void cmdNotReady(const Tokens& tokens);
    // A new weapon while fire is held: the held fire bit becomes the new weapon's. The console or
    // the menu opening or closing lets go of what is held.
    void onWatchedVarChanged(const std::string& name, const std::string& oldValue,
                             const std::string& newValue);
    void moveFireBit();

    Console& m_console;
    const Connection& m_connection;
    EditorBridge& m_editor;

    InputCmd m_input{};
    uint32_t m_unsentPresses = 0;  // held-input bits pressed and not yet sent long enough
    uint32_t m_lateReleases = 0;   // of those, the ones already released: cleared after the send
    uint32_t m_lastPressTime = 0;  // the game clock at the newest of those presses

    MemberVarListener<PlayerInput> m_watch{this, &PlayerInput::onWatchedVarChanged};
    VarTable m_table{&m_watch};
    const FloatVar& m_sens = m_table.add<FloatVar>({"sens", "1.0", 0, "Mouse sensitivity."});
    const FloatVar& m_sensYaw = m_table.add<FloatVar>(
        {"sens_yaw", "27.0", 0, "How far sideways mouse motion turns, times sens."});
    const FloatVar& m_sensPitch = m_table.add<FloatVar>(
        {"sens_pitch", "27.0", 0,
         "How far upward mouse motion turns, times sens (negative inverts)."});
    const FloatVar& m_sensAccel = m_table.add<FloatVar>(
        {"sens_accel", "0.0", 0, "Mouse acceleration: faster motion turns further; 0 for none."});
    const IntVar& m_releaseWithConsole = m_table.add<IntVar>(
        {"ui_nocondowninput", "0", 0,
         "1: opening the console lets go of every held movement and fire key."});
    const IntVar& m_weapon = m_table.add<IntVar>(
        {"weapon", "1", var_flags::kWatched,
         "The weapon fire shoots: 1 railgun, 2 rocket launcher, 3 lightning gun."});
    const IntVar& m_consoleDown = m_table.add<IntVar>(
        {"ui_condown", "0", var_flags::kWatched | var_flags::kNotSaved, "1: the console is open."});
    const IntVar& m_menuDown = m_table.add<IntVar>(
        {"ui_menudown", "1", var_flags::kWatched | var_flags::kNotSaved, "1: the menu is open."});
    const IntVar& m_follow = m_table.use<IntVar>("cl_follow");
    const IntVar& m_editing = m_table.use<IntVar>("debugedit");
    const IntVar& m_fps = m_table.use<IntVar>("fps");
    CommandSet m_commands;
};

}  // namespace va
