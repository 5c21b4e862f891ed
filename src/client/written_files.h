// The client writes files under names typed by the player, but also by menu entries and by key
// bindings that a shared config may have set up: they stay inside the game directory.
#pragma once

#include <ostream>
#include <string>

namespace va {

// True (after the command's own failure line and the reason, on out) when the name is refused.
bool refusedOutside(std::ostream& out, const std::string& name, const std::string& failure);

}  // namespace va
