// The player's favourite servers and the servers they joined last, as commands and a file: the
// lists live in the server browser, which asks them at each refresh; this component reads them
// from the player's folder at start, writes them back at each change, and keeps the server the
// player is on for "addfavourite" without an address.
#pragma once

#include "client/client_component.h"
#include "console/command_table.h"

#include <string>

namespace va {

class FileSystem;
class ServerBrowser;

class Favourites : public ClientComponent {
public:
    Favourites(Console& console, ServerBrowser& browser) : m_console(console), m_browser(browser) {}

    void start(const ClientStart& start) override;
    void registerCommands(HelpTable& help) override;

    // A server accepted the player: first among the recent ones, unless remember is false (the
    // player's own local game, which ends when they leave it).
    void joined(const std::string& address, bool remember);
    // The player left it.
    void reset() override { m_current.clear(); }

private:
    void cmdAddFavourite(const Tokens& tokens);
    void cmdRemoveFavourite(const Tokens& tokens);
    void read();
    void write();

    Console& m_console;
    ServerBrowser& m_browser;
    FileSystem* m_files = nullptr;
    std::string m_current;  // the server that accepted the player, until they leave it
    CommandSet m_commands;
};

}  // namespace va
