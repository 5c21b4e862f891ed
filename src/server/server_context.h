// What the server's components share, owned by ServerApp: the authoritative game state and its
// world, the rules, the files, the transport with its message sender and snapshot coder, the
// server's console, the server time of the datagram or pass being handled, and the count of what
// strangers sent. Each component keeps a reference to it and owns the rest of its state itself.
#pragma once

#include "console/console.h"
#include "game/game_state.h"
#include "net/message_sender.h"
#include "net/snapshot_server.h"
#include "net/transport.h"
#include "server/stranger_traffic.h"
#include "world/world.h"

#include <cstdint>
#include <memory>
#include <string>

namespace va {

class FileSystem;
class Game;

struct ServerContext {
    explicit ServerContext(Console& serverConsole) : console(serverConsole) {}

    // A line that came from a client (a passed vote, an admin's remote command): a map it names
    // stays inside the game directory (remoteCommand is set while it runs).
    void runRemote(const std::string& line) {
        remoteCommand = true;
        console.execute(line, true);
        remoteCommand = false;
    }

    Console& console;
    GameState gs{};
    World world;
    Game* game = nullptr;
    FileSystem* files = nullptr;
    ServerTransport* net = nullptr;
    std::unique_ptr<ServerMessages> messages;
    std::unique_ptr<SnapshotServer> snapshots;
    uint32_t now = 0;  // the server time
    bool remoteCommand = false;
    StrangerTraffic traffic;
};

}  // namespace va
