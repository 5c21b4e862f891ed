/*
 * Turns OpenAL's pending error into a console report and a false result, with the text shared by
 * the other sound reports.
 */
#include "sound/al_errors.h"

#include <AL/al.h>

#include <string>

namespace va {

bool alSucceeded(std::ostream& out, const char* call) {
    // Reading the error also clears it in OpenAL, so each error is reported once.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    const ALchar* text = alGetString(error);
    // Without a text from OpenAL, the numeric code is shown.
    reportSoundError(out, call, text ? text : "error " + std::to_string(error));
    return false;
}

void reportSoundError(std::ostream& out, const char* call, const std::string& text) {
    out << soundErrorText(call, text) << ". " << std::flush;
}

std::string soundErrorText(const char* call, const std::string& text) {
    return std::string("Sound error in call to ") + call + ": " + text;
}

}  // namespace va
