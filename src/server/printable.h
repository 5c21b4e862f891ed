// Text from clients loses its control characters (line breaks and tabs included) before it is
// stored or sent on, so nobody can print fake server lines on other players' consoles.
#pragma once

#include "console/printable_text.h"

#include <string>

namespace va {

inline std::string printable(const std::string& text) { return printableText(text, false); }

}  // namespace va
