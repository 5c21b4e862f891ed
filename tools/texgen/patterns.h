// The game's wall, floor, ceiling and pad textures, painted in code. The names are the file
// names the maps refer to; the extension chooses the file format.
#pragma once

#include "render/image.h"

#include <span>

namespace va::texgen {

struct TextureRecipe {
    const char* name;
    Image (*paint)();
};

// debug.bmp first: the texture every polygon has unless its map names another.
std::span<const TextureRecipe> textureRecipes();

}  // namespace va::texgen
