// Text from clients loses its control characters (line breaks included) before it is stored or
// sent on, so nobody can print fake server lines on other players' consoles.
#pragma once

#include <string>

namespace va {

inline std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) out += c;
    return out;
}

}  // namespace va
