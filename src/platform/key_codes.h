// The key codes that the window delivers and the console's input line, the menu and the client's
// bindings react to: SDL 1.2 key symbols, with the mouse buttons in codes no key produces. Every
// code from 0 to kKeyCount - 1 may arrive (the client's key table names them); these are the ones
// the program itself acts on. Event entries keep plain ints, so an unnamed key passes through.
#pragma once

namespace va {

constexpr int kKeyCount = 323;

enum class Key : int {
    kBackspace = 8,
    kTab = 9,
    kEnter = 10,
    kEscape = 27,
    kSpace = 32,
    kTilde = 96,
    kDelete = 127,
    kUpArrow = 132,
    kDownArrow = 133,
    kLeftArrow = 134,
    kRightArrow = 135,
    kIns = 139,
    kPgDn = 140,
    kPgUp = 141,
    kHome = 142,
    kEnd = 143,
    kF1 = 144,
    // What the window sends for mouse buttons and the wheel.
    kMouseLeft = 174,
    kMouseRight = 175,
    kMouseMiddle = 176,
    kWheelDown = 179,
    kWheelUp = 180,
};

}  // namespace va
