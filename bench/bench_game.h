// What the benchmarks that play a real game share: the shipped map copied into a game directory
// and the CPU share of a process.
#pragma once

#include "support/temp_dir.h"

#include "platform/clock.h"

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace va::bench {

// Copies a map the build wrote into the game directory (VARENA_GAME_DIR) into dir.
inline void copyShippedMap(const test::TempDir& dir, const std::string& name) {
    std::ifstream map(std::string(VARENA_GAME_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << map.rdbuf();
    dir.write(name, text.str());
}

// Copies every file the build wrote into the game directory (maps, textures, fonts, tutorials).
inline void copyGameDirectory(const test::TempDir& dir) {
    std::filesystem::copy(VARENA_GAME_DIR, dir.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(dir.file("vaconfig.cfg"));  // settings from somebody's last run
}

// The environment variable's value, "" when it is not set.
inline std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The process's CPU time over the next seconds, as a percentage of one core.
inline double cpuShare(pid_t pid, int seconds) {
    const auto cpuNanos = [pid] {
        std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
        uint64_t nanos = 0;
        in >> nanos;
        return nanos;
    };
    const uint64_t cpuBefore = cpuNanos();
    const uint32_t wallBefore = nowMillis();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 100.0 * double(cpuNanos() - cpuBefore) / 1e6 / double(nowMillis() - wallBefore);
}

}  // namespace va::bench
