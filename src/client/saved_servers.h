// The player's own servers: favourites, and the last servers joined, newest first. The server
// browser asks them at each refresh and lists those that do not answer as not answering. They
// are kept in a file of their own in the player's folder, a server a line:
//
//   favourite 192.168.1.20:15050
//   recent 10.0.0.5:15050
//
// The file is the player's, but it may have been edited or damaged, so reading it is parsing:
// the text is cut at kMaxFileBytes, a line at kMaxLineLength, and only plain addresses count,
// each once per list, up to each list's cap.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace va {

// An address as a console line may carry it: a host name or dotted quad and a port, nothing that
// could end or change the line (a ';' in a hostile reply would add a command of its own).
bool plainServerAddress(const std::string& address);

class SavedServers {
public:
    static constexpr const char* kFileName = "servers.txt";
    static constexpr size_t kMaxFavourites = 100;
    static constexpr size_t kMaxRecent = 10;
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr size_t kMaxLineLength = 300;

    // The address as the lists keep it: "host:port", the port 15050 when none is given. False
    // when it is not a plain address with a port from 1 to 65535.
    static bool normalised(const std::string& address, std::string& out);

    // Replaces both lists with the file's; returns how many lines that name a server were left
    // out (unreadable, repeated, or past a cap).
    size_t read(const std::string& text);
    std::string text() const;

    // False when the address is not plain, is a favourite already, or the list is full.
    bool addFavourite(const std::string& address);
    bool removeFavourite(const std::string& address);
    // A server that accepted us: first among the recent ones, the eleventh forgotten.
    void noteJoined(const std::string& address);

    bool isFavourite(const std::string& address) const;
    bool isRecent(const std::string& address) const;
    const std::vector<std::string>& favourites() const { return m_favourites; }
    const std::vector<std::string>& recent() const { return m_recent; }
    // Every saved server once, favourites first: what a refresh asks.
    std::vector<std::string> all() const;

private:
    std::vector<std::string> m_favourites, m_recent;
};

}  // namespace va
