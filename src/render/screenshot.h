// Screenshots: the drawn frame read back from OpenGL, to be written with writeImageFile
// (render/image_writer.h), and the names they take.
#pragma once

#include "render/image.h"

#include <string>

namespace va {

// The given rectangle of the current GL read buffer (GL_BACK after drawing, before the swap):
// RGB, rows bottom-up. Needs a current GL context. An empty image for an empty rectangle.
Image readFramePixels(int x, int y, int width, int height);

// The first free file name "shot0000.<extension>" to "shot9999.<extension>" in the directory (""
// is the working directory); the name alone, without the directory. False when all are taken.
// The extension is "png" or "jpg"; a leading dot is allowed.
bool nextScreenshotName(const std::string& directory, const std::string& extension,
                        std::string& name);

}  // namespace va
