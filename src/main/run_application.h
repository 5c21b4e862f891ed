// What both programs do with their application: build the file access on the game folders, run,
// report a failure, and tear down in reverse (transport, file system, game, application).
#pragma once

#include "console/file_system.h"
#include "console/var_store.h"
#include "game/game.h"
#include "main/game_folders.h"

#include <iostream>
#include <memory>

namespace va {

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

}  // namespace va
