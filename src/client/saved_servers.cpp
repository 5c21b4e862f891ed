/*
 * Keeps two lists of server addresses, favourites and recently joined, and turns them to and from
 * a line-based text. Every address passes through normalised first, so "host" and "host:15050"
 * count as the same server. read replaces both lists from text and counts the lines it had to
 * leave out. text writes them back in the same form. noteJoined keeps the recent list newest first
 * and capped.
 */
#include "client/saved_servers.h"

#include "console/number_text.h"

#include <algorithm>
#include <cctype>

namespace va {
namespace {

constexpr const char* kFavourite = "favourite";
constexpr const char* kRecent = "recent";

bool contains(const std::vector<std::string>& list, const std::string& address) {
    return std::find(list.begin(), list.end(), address) != list.end();
}

bool allDigits(const std::string& text) {
    // At most five digits, so the port parses without overflow before its range check.
    return !text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

}  // namespace

bool plainServerAddress(const std::string& address) {
    // Only letters, digits and . : - _ are allowed, up to 255 characters; the port is checked
    // later by normalised.
    if (address.empty() || address.size() > 255) return false;
    return std::all_of(address.begin(), address.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '-' ||
               c == '_';
    });
}

bool SavedServers::normalised(const std::string& address, std::string& out) {
    if (!plainServerAddress(address)) return false;
    const size_t colon = address.find(':');
    // The host is everything before the first colon. In "a:b:c" the port "b:c" fails the digit
    // test.
    const std::string host = address.substr(0, colon);
    // Default port 15050. Leading zeros vanish through to_string: "myhost:0080" becomes
    // "myhost:80".
    std::string port = colon == std::string::npos ? "15050" : address.substr(colon + 1);
    if (host.empty() || !allDigits(port)) return false;
    const int number = parseIntPrefix(port);
    if (number < 1 || number > 65535) return false;
    out = host + ":" + std::to_string(number);
    return true;
}

size_t SavedServers::read(const std::string& text) {
    m_favourites.clear();
    m_recent.clear();
    size_t leftOut = 0;
    // Text beyond kMaxFileBytes is ignored; a line cut at that point is read as it stands.
    const std::string_view all(text.data(), std::min(text.size(), kMaxFileBytes));
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t blank = line.find(' ');
        // Lines with no space, and lines whose first word is neither kind, are skipped without
        // counting. The "#" header that text writes is skipped this way.
        if (blank == std::string_view::npos) continue;  // blank lines and notes
        const std::string_view kind = line.substr(0, blank);
        const bool favourite = kind == kFavourite;
        if (!favourite && kind != kRecent) continue;
        std::vector<std::string>& list = favourite ? m_favourites : m_recent;
        const size_t cap = favourite ? kMaxFavourites : kMaxRecent;
        std::string address;
        // Overlong, invalid, duplicate or over-cap entries are counted as left out, so the caller
        // can report them.
        if (line.size() > kMaxLineLength ||
            !normalised(std::string(line.substr(blank + 1)), address) || contains(list, address) ||
            list.size() >= cap) {
            ++leftOut;
            continue;
        }
        list.push_back(address);
    }
    return leftOut;
}

std::string SavedServers::text() const {
    std::string text =
        "# The server list's favourites and the servers joined last, newest first.\n";
    for (const std::string& address : m_favourites)
        text += std::string(kFavourite) + " " + address + "\n";
    for (const std::string& address : m_recent) text += std::string(kRecent) + " " + address + "\n";
    return text;
}

bool SavedServers::addFavourite(const std::string& address) {
    std::string server;
    if (!normalised(address, server) || contains(m_favourites, server) ||
        m_favourites.size() >= kMaxFavourites)
        return false;
    m_favourites.push_back(server);
    return true;
}

bool SavedServers::removeFavourite(const std::string& address) {
    std::string server;
    return normalised(address, server) && std::erase(m_favourites, server) > 0;
}

void SavedServers::noteJoined(const std::string& address) {
    std::string server;
    if (!normalised(address, server)) return;
    std::erase(m_recent, server);
    // Joining moves an address to the front, so a repeat join never duplicates it.
    m_recent.insert(m_recent.begin(), server);
    if (m_recent.size() > kMaxRecent) m_recent.resize(kMaxRecent);
}

bool SavedServers::isFavourite(const std::string& address) const {
    std::string server;
    return normalised(address, server) && contains(m_favourites, server);
}

bool SavedServers::isRecent(const std::string& address) const {
    std::string server;
    return normalised(address, server) && contains(m_recent, server);
}

std::vector<std::string> SavedServers::all() const {
    // Favourites come first; recent servers follow unless already listed as favourites.
    std::vector<std::string> servers = m_favourites;
    for (const std::string& address : m_recent)
        if (!contains(servers, address)) servers.push_back(address);
    return servers;
}

}  // namespace va
