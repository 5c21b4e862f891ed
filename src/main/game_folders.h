// Where the game's files are. Run from the build tree, the game directory is the working
// directory. An installed varena finds its shipped data beside its executable (the build records
// where the data and the system configuration lie relative to it) and keeps each player's own
// files in their home.
#pragma once

#include "console/file_system.h"

#include <ostream>
#include <string>

namespace va {

// The per-user folder: $XDG_DATA_HOME/varena when XDG_DATA_HOME is an absolute path, otherwise
// ~/.local/share/varena; "" (the working directory) when there is no home at all.
std::string userGameFolder();

// For an installed executable: the player's folder, the system configuration and the shipped
// data, in that order. The player's folder is theirs alone: made so when missing (with the folders
// above it), narrowed when other users may use it; failures and changes are reported on messages.
// Empty when executable is not an installed one: its data folder is not where the build put it.
GameFolders installedGameFolders(const std::string& executable, std::ostream& messages);

// The same for this process's own executable.
GameFolders gameFoldersOfThisProgram(std::ostream& messages);

}  // namespace va
