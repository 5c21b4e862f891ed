// Values written into configuration files, between double quotes, so that exec reads back
// exactly what was written and nothing more. The language has no escape for a double quote, and
// a line break ends the line: a value holding either could leave its quotes and run as commands
// at the next start, so it cannot be written at all. "$" is doubled, which reads back as "$";
// "//" would start a comment, so it is written "/$/" (a "$" before no name is dropped).
#pragma once

#include <string>
#include <string_view>

namespace va {

// The value can go between double quotes.
bool quotable(std::string_view value);
// The value as it goes between the quotes.
std::string quotedText(std::string_view value);
// A variable name written bare after "set": one word of characters with no meaning to the
// language.
bool plainName(std::string_view name);

}  // namespace va
