// The sound list "sounds\sounds.ini": one line per sample slot, slots 0 to 22 in order. The text
// before a "//" comment, without surrounding blanks, names the sample file in "sounds\". Missing
// lines leave empty names (their samples then fail to load); lines past the 23rd are not read.
#pragma once

#include "game/sound_codes.h"

#include <array>
#include <istream>
#include <string>

namespace va {

class FileSystem;

constexpr const char* kSoundListName = "sounds\\sounds.ini";

using SoundNames = std::array<std::string, kSoundSlotCount>;

SoundNames parseSoundList(std::istream& in);
// Reads the list from the game directory; a missing file gives empty names.
SoundNames readSoundList(FileSystem& files);
// Where a listed sample lives: "sounds\" + name.
std::string soundSamplePath(const std::string& name);

}  // namespace va
