// Keys and the mouse: key events become bound commands, console-line edits or menu moves;
// mouse motion turns the view. Changes of the console, menu and weapon variables release or
// move held inputs.
#include "client/client_app.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace va {
namespace {

constexpr int kPitchMin = -16384, kPitchMax = 16383;  // a quarter turn each way

// Movement and fire bits: what a key held while the console opens would otherwise keep doing.
constexpr uint32_t kHeldMask = 0xff;

}  // namespace

void ClientApp::onKey(int key, int unicode, int, bool pressed) {
    if (pressed && m_vars.getInt("debugkeys") != 0) {
        m_console.out() << "keypress: " << key << std::flush;
        std::cerr << "keypress: " << key << ":" << keyName(key) << std::endl;
    }
    const std::string& name = keyName(key);
    const int code = keyCode(name);

    if (m_capturing && pressed) {
        m_capturing = false;
        // Quoted, so that keys such as ";" and commands with several statements bind whole.
        m_console.execute("bind \"" + name + "\" \"" + m_pendingBind + "\"", true);
        m_console.execute("bind \"" + name + "\"", true);
        return;
    }
    if (m_prompt) {
        m_console.onKey(code, unicode, pressed);
        if (m_console.inputLine().empty()) m_prompt = false;
        return;
    }
    if (pressed) {
        // Checked before the console line, so escape and tilde are never typed into it.
        if (Key(code) == Key::kEscape) {
            m_console.execute("cycle ui_menudown", true);
            return;
        }
        if (Key(code) == Key::kTilde ||
            (Key(code) == Key::kF1 && m_vars.getInt("ui_f1console") != 0)) {
            m_console.execute("cycle ui_condown", true);
            return;
        }
    }
    if (m_vars.getInt("ui_condown") != 0) {
        m_console.onKey(code, unicode, pressed);
        return;
    }
    if (m_vars.getInt("ui_menudown") != 0) {
        if (pressed) menuKey(code);
        return;
    }
    const std::string& command = m_binds[size_t(code)];
    if (!command.empty()) m_console.execute(command, pressed);
}

void ClientApp::onMouseMotion(int x, int y, int dx, int dy) {
    if (m_vars.getInt("debugmotion") != 0)
        m_console.out() << "x:" << x << " y:" << y << " dx:" << dx << " dy:" << dy << std::flush;
    if (m_vars.getInt("ui_condown") != 0) return;  // an open menu still lets the view turn
    const double speed = std::sqrt(double(dx) * dx + double(dy) * dy);
    // Before the first full second fps reads 0: counted as 1, so acceleration stays a number.
    const double fps = std::max(m_vars.getInt("fps"), 1);
    const double factor = m_vars.getFloat("sens") * 4.0 + m_vars.getFloat("sens_accel") * speed / fps;
    const double yawStep = std::floor(dx * factor * m_vars.getFloat("sens_yaw"));
    const double pitchStep = std::floor(dy * factor * m_vars.getFloat("sens_pitch"));
    if (!std::isfinite(yawStep) || !std::isfinite(pitchStep)) return;
    // Wrap-around in 16 bits, taken from the low bits of the step.
    m_input.yaw = uint16_t(m_input.yaw + uint16_t(int64_t(std::fmod(yawStep, 65536.0))));
    const int16_t pitch = int16_t(uint16_t(m_input.pitch + uint16_t(int64_t(std::fmod(pitchStep, 65536.0)))));
    m_input.pitch = int16_t(std::clamp<int>(pitch, kPitchMin, kPitchMax));
}

void ClientApp::menuKey(int code) {
    switch (Key(code)) {
    case Key::kBackspace: m_menuCursor.back(); break;
    case Key::kEnter: activateMenuEntry(); break;
    case Key::kUpArrow: m_menuCursor.up(); break;
    case Key::kDownArrow: m_menuCursor.down(); break;
    default: break;  // the menu ignores every other key
    }
}

// Opens a sub-menu or runs the entry's line as if typed; the server list is rebuilt on entry.
void ClientApp::activateMenuEntry() {
    const std::string command = m_menuCursor.activate();
    if (command == kServersCommand)
        fillServerPages(m_menuCursor.current(), m_browser);
    else if (!command.empty())
        m_console.execute(command, true);
}

// The console or menu takes the keyboard: keys held now would never see their release.
void ClientApp::releaseHeldInputs() {
    if (m_vars.getInt("ui_condown") != 0 && m_vars.getInt("ui_nocondowninput") != 0) {
        m_input.flags &= ~kHeldMask;
        m_unsentPresses &= ~kHeldMask;
        m_lateReleases &= ~kHeldMask;
    }
}

// A new weapon while fire is held: the held fire bit becomes the new weapon's.
void ClientApp::moveFireBit() {
    const uint32_t fire = input::kFireRail | input::kFireRocket | input::kFireShaft;
    if ((m_input.flags & fire) == 0) return;
    m_input.flags = (m_input.flags & ~fire) | fireBitOfWeapon(m_vars.getInt("weapon"));
}

}  // namespace va
