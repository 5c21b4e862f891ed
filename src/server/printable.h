// Text from clients loses its control characters (line breaks and tabs included) before it is
// stored or sent on, so nobody can print fake server lines on other players' consoles.
#pragma once

#include "console/printable_text.h"

#include <cstddef>
#include <string>

namespace va {

inline std::string printable(const std::string& text) { return printableText(text, false); }

// Chat and vote texts that others see and the log keeps: printable, and not too long.
inline std::string sharedText(const std::string& text) {
    constexpr size_t kMaxSharedText = 200;
    return printable(text).substr(0, kMaxSharedText);
}

}  // namespace va
