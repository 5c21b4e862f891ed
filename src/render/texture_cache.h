// The OpenGL textures of one loaded world, by name: each file is read once, on the first draw
// of a polygon that names it, and lives until the cache goes. Needs a current GL context for
// load, bind and destruction.
#pragma once

#include "console/file_system.h"

#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace va {

class TextureCache {
public:
    // Texture files are read from the game folders (none: the working directory, the client's
    // game directory).
    explicit TextureCache(GameFolders folders = {});
    // Texture files are read below gameDir alone.
    explicit TextureCache(std::string gameDir) : TextureCache(GameFolders{std::move(gameDir)}) {}
    virtual ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Reads the BMP (".bmp") or JPEG (".jpg", ".jpeg", any case) file at path and makes it the
    // mipmapped texture called name; clamp clamps its coordinates instead of repeating them.
    // On failure the cache is unchanged and the error text says why.
    virtual bool load(const std::string& name, const std::string& path, bool clamp);
    virtual bool isLoaded(const std::string& name) const;
    // Binds the named texture to GL_TEXTURE_2D; an unknown name is an error.
    virtual bool bind(const std::string& name);

    // What failed since the last clearError(), messages one after the other.
    std::string errorText() const { return m_error.str(); }
    void clearError() { m_error.str(""); }

private:
    GameFolders m_folders;
    std::ostringstream m_error;
    std::map<std::string, unsigned int> m_textures;  // name -> GL texture id
};

}  // namespace va
