// The sound list reader on any bytes: names stay within the line cap, and whatever is read is
// refused or kept inside the game directory when made into a sample path.
#include "sound/sound_list.h"
#include "console/file_system.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const va::SoundNames names = va::parseSoundList(in);
    for (const std::string& name : names) {
        if (name.size() > 1024 || name.find('\n') != std::string::npos) std::abort();
        if (name.find("//") != std::string::npos) std::abort();
        const std::string path = va::soundSamplePath(name);
        if (va::FileSystem::staysInside(path) &&
            va::FileSystem::nativeName(path).find("/../") != std::string::npos)
            std::abort();
    }
    return 0;
}
