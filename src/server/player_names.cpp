/*
 * Turns a wanted name into one that others can see and tells names apart. Names are cleaned first,
 * then made unique against the caller's taken test, which can use the case-blind comparison here.
 */
#include "server/player_names.h"

#include "server/printable.h"

#include <algorithm>
#include <cctype>

namespace va {

std::string cleanName(const std::string& wanted) {
    std::string name = printable(wanted);
    // Apostrophes go before the trim, so "' Bob" ends up as "Bob" and not " Bob".
    name.erase(std::remove(name.begin(), name.end(), '\''), name.end());
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // The name is cut to 16 before the trailing trim, so blanks left at the cut go too. A name of
    // only blanks or apostrophes gives "".
    name = name.substr(first, kMaxNameLength);
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string distinctName(const std::string& name,
                         const std::function<bool(const std::string&)>& taken) {
    if (!taken(name)) return name;
    // Eight players hold at most eight names: a free number comes within nine tries.
    for (int number = 2;; ++number) {
        const std::string suffix = std::to_string(number);
        // The base is shortened so that base and number fit. A 16-character name with the number 2
        // becomes its first 15 characters followed by 2.
        const std::string variant = name.substr(0, kMaxNameLength - suffix.size()) + suffix;
        if (!taken(variant)) return variant;
    }
}

}  // namespace va
