#include "client/player_input.h"

#include "client/editor_bridge.h"

#include <algorithm>
#include <cmath>

namespace va {
namespace {

constexpr int kPitchMin = -16384, kPitchMax = 16383;  // a quarter turn each way

// Movement and fire bits: what a key held while the console opens would otherwise keep doing.
constexpr uint32_t kHeldMask = 0xff;

struct HeldBit {
    const char* name;
    uint32_t bit;
};

const HeldBit kHeldBits[] = {
    {"move_forward", input::kForward}, {"move_back", input::kBack},  {"move_left", input::kLeft},
    {"move_right", input::kRight},     {"move_jump", input::kJump},  {"fire1", input::kFireRail},
    {"fire2", input::kFireRocket},     {"fire3", input::kFireShaft}, {"kill", input::kKill},
};

}  // namespace

uint32_t fireBitOfWeapon(int weapon) {
    switch (weapon) {
    case 1:
        return input::kFireRail;
    case 2:
        return input::kFireRocket;
    case 3:
        return input::kFireShaft;
    default:
        return 0;
    }
}

PlayerInput::PlayerInput(Console& console, const Connection& connection, EditorBridge& editor)
    : m_console(console), m_connection(connection), m_editor(editor) {}

void PlayerInput::registerCommands(HelpTable& help) {
    static const CommandRow<PlayerInput> kRows[] = {
        {"fire", 1, nullptr, &PlayerInput::holdInput,
         "Usage: fire\nFire the currently selected weapon, which is determined "
         "by\nweapon.\nExample:\n"
         "bind mouse1 fire\nbind 1 weapon 1 // rail\nbind 2 weapon 2 // rocket\nbind 3 weapon 3 // "
         "shaft"},
        {"fire1", 1, nullptr, &PlayerInput::holdInput, "Usage: fire1\nFire the railgun."},
        {"fire2", 1, nullptr, &PlayerInput::holdInput, "Usage: fire2\nFire the rocket launcher."},
        {"fire3", 1, nullptr, &PlayerInput::holdInput, "Usage: fire3\nFire the lightning gun."},
        {"kill", 1, nullptr, &PlayerInput::holdInput, "Causes your player to suicide."},
        {"move_forward", 1, nullptr, &PlayerInput::holdInput,
         "Usage: move_forward\nRoll forward while held."},
        {"move_back", 1, nullptr, &PlayerInput::holdInput,
         "Usage: move_back\nRoll back while held."},
        {"move_left", 1, nullptr, &PlayerInput::holdInput,
         "Usage: move_left\nRoll left while held."},
        {"move_right", 1, nullptr, &PlayerInput::holdInput,
         "Usage: move_right\nRoll right while held."},
        {"move_jump", 1, nullptr, &PlayerInput::holdInput, "Usage: move_jump\nJump."},
        {"notready", 1, &PlayerInput::cmdNotReady, nullptr,
         "Usage: notready\nIndicate to the server that you are no longer ready to being a match."},
        {"ready", 1, &PlayerInput::cmdReady, nullptr,
         "Usage: ready\nInform the server that you're ready to begin a match."},
    };
    m_commands.add<PlayerInput>(m_console, help, this, kRows);
}

void PlayerInput::reset() {
    m_input = InputCmd{};
    m_unsentPresses = m_lateReleases = 0;
}

void PlayerInput::holdInput(const Tokens& tokens, bool down) {
    const std::string& name = tokens[0];
    uint32_t bit = 0;
    for (const HeldBit& held : kHeldBits)
        if (name == held.name) bit = held.bit;
    if (name == "fire") bit = fireBitOfWeapon(m_weapon.get());

    const ConnectionState state = m_connection.state();
    const bool firing = name.compare(0, 4, "fire") == 0;
    if (down && (firing || name == "move_jump")) {
        const int localId = m_connection.localId();
        const bool spectating = localId >= 0 && m_connection.haveState() &&
                                m_connection.gameState().ent[localId].head.type == kEntSpectator;
        if (spectating || state == kPlayback) m_follow.set(m_follow.get() + 1);
    }
    // While the map editor is on, fire1 to fire3 are its mouse buttons 0 to 2.
    if (name.size() == 5 && firing && m_editing.on()) {
        m_editor.button(name[4] - '1', down);
        m_input.flags &= ~bit;
        return;
    }
    // A press and its release between two input sends (a quick click, a tap) must still reach
    // the server: while connected, the release waits until the press has been sent long enough
    // (settleLatchedInputs).
    if (down) {
        m_input.flags |= bit;
        if (state == kConnected) {
            m_unsentPresses |= bit;
            m_lastPressTime = m_connection.frameTime();
        }
        m_lateReleases &= ~bit;
    } else if (m_unsentPresses & bit) {
        m_lateReleases |= bit;
    } else {
        m_input.flags &= ~bit;
    }
}

void PlayerInput::cmdReady(const Tokens&) { m_input.flags |= input::kReady; }

void PlayerInput::cmdNotReady(const Tokens&) { m_input.flags &= ~input::kReady; }

// A quick press has gone out in the commands of two server frames (the server steps with the
// newest command it has, so one command alone could be replaced before a frame saw it): the
// presses released since then let go now.
void PlayerInput::settleLatchedInputs() {
    if (m_connection.state() == kConnected &&
        m_connection.frameTime() - m_lastPressTime < 2 * m_connection.frameInterval())
        return;
    m_input.flags &= ~m_lateReleases;
    m_unsentPresses = 0;
    m_lateReleases = 0;
}

void PlayerInput::look(int dx, int dy) {
    if (m_consoleDown.on()) return;  // (an open menu keeps the motion: it moves the pointer)
    const double speed = std::sqrt(double(dx) * dx + double(dy) * dy);
    // Before the first full second fps reads 0: counted as 1, so acceleration stays a number.
    const double fps = std::max(m_fps.get(), 1);
    const double factor = m_sens.get() * 4.0 + m_sensAccel.get() * speed / fps;
    const double yawStep = std::floor(dx * factor * m_sensYaw.get());
    const double pitchStep = std::floor(dy * factor * m_sensPitch.get());
    if (!std::isfinite(yawStep) || !std::isfinite(pitchStep)) return;
    // Wrap-around in 16 bits, taken from the low bits of the step.
    m_input.yaw = uint16_t(m_input.yaw + uint16_t(int64_t(std::fmod(yawStep, 65536.0))));
    const int16_t pitch =
        int16_t(uint16_t(m_input.pitch + uint16_t(int64_t(std::fmod(pitchStep, 65536.0)))));
    m_input.pitch = int16_t(std::clamp<int>(pitch, kPitchMin, kPitchMax));
}

void PlayerInput::followServer() {
    if (!m_connection.haveState() || m_connection.localId() < 0 ||
        m_connection.state() == kPlayback)
        return;
    const GameState& gs = m_connection.gameState();
    const PlayerEnt& own = gs.ent[m_connection.localId()].pl;
    if (own.type != kEntPlayer) return;
    followServerTurn(gs);
    if (own.dead) m_input.flags &= ~input::kKill;
    if (gs.match_on) m_input.flags &= ~input::kReady;
}

// A slow frame (the first one loads every texture) may otherwise miss the few states that carry
// the turn.
void PlayerInput::followServerTurn(const GameState& gs) {
    if (!m_connection.validLocalId() || m_connection.state() == kPlayback) return;
    const PlayerEnt& own = gs.ent[m_connection.localId()].pl;
    if (own.type != kEntPlayer || (own.pflags & kAngleLockMask) == 0) return;
    m_input.yaw = own.yaw;
    m_input.pitch = int16_t(own.pitch);
}

void PlayerInput::releaseHeldInputs() {
    if (m_consoleDown.on() && m_releaseWithConsole.on()) {
        m_input.flags &= ~kHeldMask;
        m_unsentPresses &= ~kHeldMask;
        m_lateReleases &= ~kHeldMask;
    }
}

void PlayerInput::serverText(const std::string&, const std::string& info) {
    if (info == "forceready") forceReady();
}

void PlayerInput::heldStateReplaced(const uint8_t* state) {
    followServerTurn(*reinterpret_cast<const GameState*>(state));
}

void PlayerInput::onWatchedVarChanged(const std::string& name, const std::string&,
                                      const std::string&) {
    if (name == m_weapon.name())
        moveFireBit();
    else
        releaseHeldInputs();
}

void PlayerInput::moveFireBit() {
    const uint32_t fire = input::kFireRail | input::kFireRocket | input::kFireShaft;
    if ((m_input.flags & fire) == 0) return;
    m_input.flags = (m_input.flags & ~fire) | fireBitOfWeapon(m_weapon.get());
}

}  // namespace va
