// A sample for each of the game's sound slots (game/sound_codes.h), in the order of the sound
// list. Slots no event uses get a short quiet blip.
#pragma once

#include "game/sound_codes.h"
#include "soundgen/synth.h"

#include <string>

#include <vector>

namespace va::soundgen {

struct SoundRecipe {
    const char* file;     // in "sounds/"
    std::string comment;  // the slot and what it is, written after "//" in the list
    Signal (*make)();
};

const std::vector<SoundRecipe>& soundRecipes();

}  // namespace va::soundgen
