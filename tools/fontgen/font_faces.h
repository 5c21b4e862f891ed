// The outline fonts our GLF fonts are made from: free faces that Debian packages, one per font
// slot, each chosen for the character its slot's name promises.
#pragma once

#include <span>

namespace va {

struct FontFace {
    const char* fileName;  // written into the game directory
    const char* facePath;  // the TrueType or OpenType file it is converted from
    const char* package;   // the Debian package that ships the face; its copyright goes along
};

std::span<const FontFace> fontFaces();

}  // namespace va
