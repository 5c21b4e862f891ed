// What every part of the client offers the application. The application keeps its parts in one
// ordered list (ClientParts) and calls them in that order: each part overrides only what it
// needs, and nothing else spells the order out.
//
//   set-up   varTable, registerCommands, start: first every part's rows (a part may read rows
//            that a later one declares), then their commands, then start with the game's files
//   reset    the player left the game or the demo ended: what was held for it goes
//   message  a text the server sent, a snapshot that replaced the held state
//   frame    once per frame, after what arrived was read and before anything is drawn
#pragma once

#include "console/help_tables.h"

#include <cstdint>
#include <string>

namespace va {

class ClientTransport;
class FileSystem;
class Game;
class VarTable;

// What the program entry hands the client at start.
struct ClientStart {
    Game& game;
    FileSystem& files;
    ClientTransport& net;
};

// What the application measured for this frame.
struct FrameStep {
    uint32_t frameMillis = 0;  // since the last frame started
    uint32_t fps = 0;          // the window's latest sample
};

class ClientComponent {
public:
    virtual ~ClientComponent() = default;

    virtual VarTable* varTable() { return nullptr; }
    virtual void registerCommands(HelpTable&) {}
    virtual void start(const ClientStart&) {}
    virtual void reset() {}
    // A line from the server with its kind: "chat", "major", "forceready" or none.
    virtual void serverText(const std::string&, const std::string&) {}
    // A snapshot replaced the held state (the state's bytes, as a GameState).
    virtual void heldStateReplaced(const uint8_t*) {}
    virtual void frame(const FrameStep&) {}
};

}  // namespace va
