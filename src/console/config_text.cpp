/*
 * Checks and encodes values and names written into configuration files that exec reads back.
 */
#include "console/config_text.h"

namespace va {

bool quotable(std::string_view value) {
    // The explicit length 4 keeps the NUL byte in the set; the plain literal would end at it.
    return value.find_first_of(std::string_view("\"\r\n\0", 4)) == std::string_view::npos;
}

std::string quotedText(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (const char c : value) {
        // Example: "a//b" becomes "a/$/b", and "$x" becomes "$$x".
        if (c == '$' || (c == '/' && !text.empty() && text.back() == '/')) text += '$';
        text += c;
    }
    return text;
}

bool plainName(std::string_view name) {
    if (name.empty() || name.find("//") != std::string_view::npos) return false;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 127 || c == '"' || c == ';' || c == '$') return false;
    }
    return true;
}

}  // namespace va
