#include "main/game_folders.h"

#include "main/install_layout.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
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
    if (user.empty()) {
        messages << "varena: no home folder: your files go to the working directory" << std::endl;
    } else if (fs::create_directories(user, error); error) {
        messages << "varena: can't make " << user << " for your files: " << error.message()
                 << std::endl;
    }
    return {user, config.string(), data.string()};
}

GameFolders gameFoldersOfThisProgram(std::ostream& messages) {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return installedGameFolders(error ? "" : executable.string(), messages);
}

}  // namespace va
