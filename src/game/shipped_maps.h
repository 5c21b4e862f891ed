// The maps the game ships, by the names their files have, in the order menus and votes offer
// them. The map generator writes one file for each; the client's menus, the vote list and the
// tests of the shipped maps all read this list.
#pragma once

#include <array>

namespace va {

inline constexpr std::array<const char*, 4> kShippedMaps{"vamap1", "vamap2", "vamap3", "classic"};

}  // namespace va
