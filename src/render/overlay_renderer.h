// Draws one layer of the 2D overlay from the view; the frame calls it layer by layer in the order
// of OverlayLayer, in its overlay projection (pixels, origin bottom left). Owns the fonts, which
// it reads on the first draw that needs them.
#pragma once

#include "render/font_set.h"
#include "render/overlay_view.h"

#include <iostream>
#include <ostream>
#include <string>
#include <utility>

namespace va {

class OverlayRenderer {
public:
    // Fonts are read from fonts/ in the game folders (none: the working directory); their
    // errors go to messages.
    explicit OverlayRenderer(GameFolders folders = {}, std::ostream& messages = std::cout)
        : m_fonts(std::move(folders), messages) {}
    // Fonts are read from fonts/ under directory alone.
    OverlayRenderer(std::string directory, std::ostream& messages)
        : m_fonts(std::move(directory), messages) {}

    void draw(OverlayLayer layer, const OverlayView& view);
    // What of the view's menu lies at a point in normalised screen coordinates (menuEntryAt).
    int menuEntryAt(const OverlayView& view, float x, float y);

private:
    void drawCombat(const OverlayView& view);

    FontSet m_fonts;
};

}  // namespace va
