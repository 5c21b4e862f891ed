/*
 * Reads a rectangle of the frame back as RGB bytes, and finds the first unused numbered screenshot
 * name by probing the file system from shot0000 upward.
 */
#include "render/screenshot.h"

#include "console/file_system.h"

#include <GL/gl.h>

#include <cstdio>
#include <filesystem>

namespace va {

Image readFramePixels(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return Image{};
    Image image = Image::blank(width, height);
    image.bottomUp = true;
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // A pack alignment of 1 writes rows without padding, matching the image's packed rows. The
    // caller's alignment is read first and put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return image;
}

bool nextScreenshotName(const std::string& directory, const std::string& extension,
                        std::string& name) {
    const std::string ending = extension.starts_with('.') ? extension : "." + extension;
    const std::filesystem::path folder(FileSystem::nativeName(directory));
    // The probing is linear and reuses the first gap. For example, after shot0003 is deleted, the
    // next name is shot0003 again, even if higher numbers exist.
    for (int number = 0; number <= 9999; ++number) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "shot%04d", number);
        std::error_code ignored;
        // A dangling link counts as taken: the name is in use.
        if (!std::filesystem::exists(
                std::filesystem::symlink_status(folder / (candidate + ending), ignored))) {
            name = candidate + ending;
            return true;
        }
    }
    return false;
}

}  // namespace va
