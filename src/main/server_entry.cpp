/*
 * Turns key and value words into settings and starts the server. The console input and the stop
 * signals are set up before the game is made. The game is given the app's broadcast() as its
 * output.
 */
#include "main/server_entry.h"

#include "main/run_application.h"
#include "net/transport.h"
#include "platform/stop_signals.h"
#include "server/server_app.h"

#include <cstring>

namespace va {

void collectSettings(int first, int argc, char** argv, VarStore& settings) {
    // Pairs run from first: with first 2 and argc 5, only argv[2] and argv[3] are taken.
    for (int i = first; i + 1 < argc; i += 2) {
        settings.set(argv[i], argv[i + 1]);
        std::cerr << argv[i] << " set to " << argv[i + 1] << std::endl;
    }
}

int runServer(VarStore& settings) {
    auto app = std::make_unique<ServerApp>();
    app->readConsoleInput();
    catchStopSignals();
    auto game = createGame(&app->broadcast());
    return runApplication(std::move(app), std::move(game), makeNetServer(), settings);
}

int runServerProgram(int argc, char** argv) {
    const int first = argc >= 2 && std::strcmp(argv[1], "server") == 0 ? 2 : 1;
    // The command-line settings live until the process ends: the application copies them in.
    static VarStore settings;
    collectSettings(first, argc, argv, settings);
    return runServer(settings);
}

}  // namespace va
