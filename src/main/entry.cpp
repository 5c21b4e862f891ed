#include "main/entry.h"

#include "client/client_app.h"
#include "main/run_application.h"
#include "main/server_entry.h"
#include "net/transport.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace va {
namespace {

enum class RunMode { Server, Client };

// Without a mode argument: ask, and take the first 's' or 'c' typed; anything else is skipped.
RunMode promptForMode() {
    std::cout << "Type s for server, or c for client, and press enter to begin." << std::endl;
    char c = 0;
    while (std::cin >> c) {
        if (c == 's') return RunMode::Server;
        if (c == 'c') return RunMode::Client;
    }
    return RunMode::Client;  // standard input ended
}

int runClient(VarStore& settings) {
    auto app = std::make_unique<ClientApp>();
    auto game = createGame(&std::cerr);
    return runApplication(std::move(app), std::move(game), makeNetClient(), settings);
}

}  // namespace

int runProgram(int argc, char** argv) {
    RunMode mode;
    if (argc < 2) {
        mode = promptForMode();
    } else if (std::strcmp(argv[1], "server") == 0) {
        mode = RunMode::Server;
    } else if (std::strcmp(argv[1], "client") == 0) {
        mode = RunMode::Client;
    } else {
        std::cerr << "Usage: " << argv[0] << " [server|client] [[key] [value]]*" << std::endl;
        std::exit(1);
    }

    // The command-line settings live until the process ends: the application copies them in.
    static VarStore settings;
    collectSettings(2, argc, argv, settings);

    return mode == RunMode::Server ? runServer(settings) : runClient(settings);
}

}  // namespace va
