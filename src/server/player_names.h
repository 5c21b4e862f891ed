// Player names as others see them: without control characters or apostrophes (announcements
// put names between apostrophes, so a name must not be able to close them), without blanks at
// either end, at most 16 characters, and not the name of another player.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace va {

constexpr size_t kMaxNameLength = 16;

std::string cleanName(const std::string& wanted);

// name itself when nobody holds it, otherwise name with the smallest number from 2 on appended
// that nobody holds, cut so the result fits 16 characters. Names compare without letter case.
std::string distinctName(const std::string& name,
                         const std::function<bool(const std::string&)>& taken);

bool sameName(const std::string& a, const std::string& b);

}  // namespace va
