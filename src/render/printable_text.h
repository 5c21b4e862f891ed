// Text from other players and servers (names, chat, server names) reaches the screen without its
// control characters: they would move the bitmap font's raster position or draw as blanks of
// unknown width. Tabs stay; the console draws them as four blanks.
#pragma once

#include <string>
#include <string_view>

namespace va {

inline std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 32 && u != 127) || c == '\t') out += c;
    }
    return out;
}

} // namespace va
