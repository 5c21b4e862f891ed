// Text from other players and servers (names, chat, server names) reaches the screen and the
// console log without its control characters: on screen they would move the bitmap font's
// raster position or draw as blanks of unknown width; on a terminal they are escape sequences
// (clear the screen, retitle the window). Tabs stay unless asked; the console draws them as four
// blanks.
#pragma once

#include <string>
#include <string_view>

namespace va {

inline std::string printableText(std::string_view text, bool keepTabs = true) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 32 && u != 127) || (keepTabs && c == '\t')) out += c;
    }
    return out;
}

}  // namespace va
