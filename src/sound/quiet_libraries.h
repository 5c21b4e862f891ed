// Keeps OpenAL Soft and ALSA from writing to standard error while OpenAL Soft looks for a
// device: a machine without a sound card got a screen of their messages, where the game says in
// one line that it plays without sound. The sound layer calls it before its first OpenAL call.
#pragma once

namespace va {

// Sets OpenAL Soft's log level to none and gives ALSA an error handler that drops its messages,
// for the rest of the process. A user who set ALSOFT_LOGLEVEL wants to read both libraries:
// then nothing changes.
void quietSoundLibraries();

}  // namespace va
