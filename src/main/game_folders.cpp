#include "main/game_folders.h"

#include "main/install_layout.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace va {
namespace {

namespace fs = std::filesystem;

std::string absoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

std::string homeFolder() {
    const std::string home = absoluteEnvironment("HOME");
    if (!home.empty()) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
}

// Makes the folder and the missing ones above it, each for the player alone, as XDG asks of the
// folders a program makes there; folders that exist are left as they are. False plus the reason
// on failure.
bool makeFolders(const fs::path& folder, std::string& error) {
    fs::path path;
    for (const fs::path& part : folder) {
        path /= part;
        if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) continue;
        error = std::strerror(errno);
        return false;
    }
    std::error_code notThere;
    if (fs::is_directory(folder, notThere)) return true;
    error = std::strerror(ENOTDIR);
    return false;
}

// The folder holds the player's settings (a server password among them) and configurations that
// run at start; other users must neither read them nor put theirs there. Earlier versions made it
// open to others without asking anybody, so an existing one is narrowed too: the player's own
// bits stay, the others go, and the player is told once. The folder is opened and changed as one
// object, so nothing can swap it between the look and the change.
void keepForThePlayer(const std::string& folder, std::ostream& messages) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || (status.st_mode & 077) == 0) {
        if (fd >= 0) ::close(fd);
        return;
    }
    const mode_t narrowed = status.st_mode & 0700;
    if (::fchmod(fd, narrowed) == 0)
        messages << "varena: " << folder << " was open to other users; now it is yours alone"
                 << std::endl;
    else
        messages << "varena: " << folder
                 << " is open to other users and can't be made yours alone: "
                 << std::strerror(errno) << std::endl;
    ::close(fd);
}

}  // namespace

std::string userGameFolder() {
    const std::string dataHome = absoluteEnvironment("XDG_DATA_HOME");
    if (!dataHome.empty()) return dataHome + "/varena";
    const std::string home = homeFolder();
    return home.empty() ? "" : home + "/.local/share/varena";
}

GameFolders installedGameFolders(const std::string& executable, std::ostream& messages) {
    const fs::path folder = fs::path(executable).parent_path();
    const fs::path data = (folder / kDataFromExecutable).lexically_normal();
    std::error_code error;
    if (executable.empty() || !fs::is_directory(data, error)) return {};
    const fs::path config = (folder / kConfigFromExecutable).lexically_normal();
    const std::string user = userGameFolder();
    std::string failure;
    if (user.empty()) {
        messages << "varena: no home folder: your files go to the working directory" << std::endl;
    } else if (!makeFolders(user, failure)) {
        messages << "varena: can't make " << user << " for your files: " << failure << std::endl;
    } else {
        keepForThePlayer(user, messages);
    }
    return {user, config.string(), data.string()};
}

GameFolders gameFoldersOfThisProgram(std::ostream& messages) {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return installedGameFolders(error ? "" : executable.string(), messages);
}

}  // namespace va
