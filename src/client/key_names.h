// The names of keys and mouse buttons, shared by bindings, the input layer and the
// configuration files. Codes are SDL 1.2 key symbols; the window maps mouse buttons into codes
// that no key produces. Several codes share a name (the shifted "!" is named "1", both arrow
// key sets are "uparrow"...): every lookup goes through the lowest code of a name.
#pragma once

#include <string>
#include <vector>

namespace va {

constexpr int kKeyCount = 323;

namespace keys {
constexpr int kSpace = 32, kTilde = 96, kF1 = 144;
// What the window sends for mouse buttons.
constexpr int kMouseLeft = 174, kMouseRight = 175, kMouseMiddle = 176;
constexpr int kWheelDown = 179, kWheelUp = 180;
}  // namespace keys

// The table name of a code; empty for unnamed codes and codes outside 0..322.
const std::string& keyName(int code);
// The lowest code carrying exactly this name (case-sensitive); 0 when none does.
int keyCode(const std::string& name);
// keyCode(keyName(code)): unnamed keys become 0.
int canonicalKey(int code);
// Every distinct non-empty name, in byte order.
std::vector<std::string> allKeyNames();

}  // namespace va
