// The names of keys and mouse buttons, shared by bindings, the input layer and the
// configuration files. Codes are those of platform/key_codes.h. Several codes share a name (the
// shifted "!" is named "1", both arrow key sets are "uparrow"...): every lookup goes through the
// lowest code of a name.
#pragma once

#include "platform/key_codes.h"

#include <string>
#include <vector>

namespace va {

// The table name of a code; empty for unnamed codes and codes outside 0..322.
const std::string& keyName(int code);
// The lowest code carrying exactly this name (case-sensitive); 0 when none does.
int keyCode(const std::string& name);
// keyCode(keyName(code)): unnamed keys become 0.
int canonicalKey(int code);
// Every distinct non-empty name, in byte order.
std::vector<std::string> allKeyNames();

}  // namespace va
