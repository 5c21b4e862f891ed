/*
 * Maps texture names to GL texture ids. load chooses a reader by the path's extension, requires a
 * three-component image, uploads it with mipmaps and records the id; a name loaded again has its
 * old id deleted and replaced. bind looks a name up and binds it. Failures append to the error
 * stream, which accumulates until cleared. The destructor deletes every id still held.
 */
#include "render/texture_cache.h"

#include "render/bmp_reader.h"
#include "render/image.h"
#include "render/jpeg_reader.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cctype>

namespace va {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The mipmapped texture of the image, bound to GL_TEXTURE_2D; 0 when the mipmaps fail.
GLuint makeTexture(const Image& image, bool clamp) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Trilinear minification needs the mipmap chain that gluBuild2DMipmaps builds below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    const GLint wrap = clamp ? GL_CLAMP : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // MODULATE multiplies each texel by the current colour, so lighting and glColor still tint the
    // surface.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The image's rows are packed: a width of 1, 2, 3 or 5 pixels is not a multiple of 4 bytes.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, image.width, image.height, GL_RGB,
                                          GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // gluBuild2DMipmaps returns 0 on success and a GLU error code otherwise, in which case the
    // unused id is deleted.
    if (built == 0) return id;
    glDeleteTextures(1, &id);
    return 0;
}

}  // namespace

TextureCache::TextureCache(GameFolders folders) : m_folders(std::move(folders)) {}

TextureCache::~TextureCache() {
    for (const auto& [name, id] : m_textures) glDeleteTextures(1, &id);
}

bool TextureCache::load(const std::string& name, const std::string& path, bool clamp) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        m_error << "null extension not supported.";
        return false;
    }
    const std::string extension = path.substr(dot);
    // Only the comparison is lowercased: "WALL.JPG" is read as JPEG, while error messages quote
    // the extension in its original case.
    const std::string lower = lowerCase(extension);
    Image image;
    std::string error;
    bool read = false;
    const std::string folder = FileSystem::folderHolding(m_folders, path);
    if (lower == ".bmp") {
        read = readBmpFile(folder, path, image, error);
    } else if (lower == ".jpeg" || lower == ".jpg") {
        read = readJpegFile(folder, path, image, error);
    } else {
        m_error << "extension '" << extension << "' not supported.";
        return false;
    }
    if (!read) {
        m_error << error;
        return false;
    }
    // makeTexture passes GL_RGB as both the stored and the source format, so a greyscale or RGBA
    // image is refused here, before anything reaches GL.
    if (image.components != 3) {
        m_error << "only RGB supported";
        return false;
    }
    const GLuint id = makeTexture(image, clamp);
    if (id == 0) {
        m_error << "couldn't build mipmaps";
        return false;
    }
    // emplace leaves an existing entry untouched and returns it, which is why the old id is
    // deleted and overwritten by hand.
    const auto [at, added] = m_textures.emplace(name, id);
    if (!added) {  // loaded again: the new picture replaces the old
        glDeleteTextures(1, &at->second);
        at->second = id;
    }
    return true;
}

bool TextureCache::isLoaded(const std::string& name) const { return m_textures.count(name) != 0; }

bool TextureCache::bind(const std::string& name) {
    const auto found = m_textures.find(name);
    // An unknown name leaves whatever texture was bound before still bound.
    if (found == m_textures.end()) {
        m_error << "unrecognized texture name '" << name << "'.";
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, found->second);
    return true;
}

}  // namespace va
