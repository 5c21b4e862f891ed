#include "sound/quiet_libraries.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace va {
namespace {

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundLibraries() {
    const char* level = std::getenv("ALSOFT_LOGLEVEL");
    if (level && *level) return;
    // OpenAL Soft reads the variable once, at its first call.
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    // OpenAL Soft (and SDL) load ALSA at run time: the same library as ours, with this handler.
    snd_lib_error_set_handler(dropAlsaMessage);
}

}  // namespace va
