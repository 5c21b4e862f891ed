#include "main/entry.h"

#include "client/client_app.h"
#include "console/file_system.h"
#include "console/var_store.h"
#include "game/game.h"
#include "main/game_folders.h"
#include "net/transport.h"
#include "server/server_app.h"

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

void collectSettings(int argc, char** argv, VarStore& settings) {
    const int pairs = (argc - 2) / 2;  // an odd last argument is ignored
    for (int i = 0; i < pairs; ++i) {
        const char* key = argv[2 + 2 * i];
        const char* value = argv[3 + 2 * i];
        settings.set(key, value);
        std::cerr << key << " set to " << value << std::endl;
    }
}

// Builds the application, the game, the file access and the transport, runs, and tears them down
// in reverse: transport, file system, game, application.
template <class App, class Transport>
int runApplication(std::unique_ptr<App> app, std::unique_ptr<Game> game,
                   std::unique_ptr<Transport> net, VarStore& settings) {
    auto files = std::make_unique<FileSystem>(gameFoldersOfThisProgram(std::cerr));
    const bool ok = app->run(*game, *files, *net, settings);
    if (!ok) std::cerr << app->errorText() << std::endl;
    net.reset();
    files.reset();
    game.reset();
    app.reset();
    return ok ? 0 : 1;
}

int runServer(VarStore& settings) {
    auto app = std::make_unique<ServerApp>();
    auto game = createGame(&app->broadcast());
    return runApplication(std::move(app), std::move(game), makeNetServer(), settings);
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
    if (argc >= 2) collectSettings(argc, argv, settings);

    return mode == RunMode::Server ? runServer(settings) : runClient(settings);
}

}  // namespace va
