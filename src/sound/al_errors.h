// The check after every OpenAL call: a pending error is reported on the console as
// "Sound error in call to <call>: <text>. " and the call counts as failed.
#pragma once

#include <ostream>
#include <string>

namespace va {

// True when the last OpenAL call succeeded; otherwise reports it under the call's name.
bool alSucceeded(std::ostream& out, const char* call);
// Reports a failure that OpenAL (or the sample reader) gave as text.
void reportSoundError(std::ostream& out, const char* call, const std::string& text);
// The report's words without the closing ". ", for an error text.
std::string soundErrorText(const char* call, const std::string& text);

}  // namespace va
