// The game's 23 sound slots, in the order of the sound list: slot n plays for events whose code
// has n in its low eight bits (0 rocket explosion, 1-3 deaths, 4 railgun, 5 rocket launch,
// 6 lightning, 7 hit beep, 9 jump and jump pad, 11-14 pain by health, 16 spawn and teleport
// arrival, 17 teleport departure, 18 item respawn, 19-21 ammunition, armour and health pickups,
// 22 chat beep). Slots no event uses get a short quiet blip.
#pragma once

#include "soundgen/synth.h"

#include <vector>

namespace va::soundgen {

struct SoundRecipe {
    const char* file;     // in "sounds/"
    const char* comment;  // what it is, written after "//" in the list
    Signal (*make)();
};

const std::vector<SoundRecipe>& soundRecipes();

}  // namespace va::soundgen
