#include "render/hud_text.h"

#include <GL/gl.h>

#include <algorithm>

namespace va {

float alignmentOffset(const GlfBounds& bounds, int align) {
    switch (align) {
    case kAlignStart:
        return -bounds.minX;
    case kAlignEnd:
        return -bounds.maxX;
    case kAlignCentre:
        return -(bounds.minX + bounds.maxX) / 2.0f;
    default:
        return 0.0f;
    }
}

void drawHudText(FontSet& fonts, const HudLayout& layout, std::string_view text,
                 const HudTextPlacement& placement) {
    drawHudText(fonts, layout, layout.color, text, placement);
}

namespace {

constexpr float kShadowPixels = 2.0f, kShadowOpacity = 0.7f;

// How a text sits in its layout: its bounds in glyph units, and the squeeze that fits it into the
// placement's width.
struct TextFit {
    GlfBounds bounds;
    float squeeze = 1.0f;
};

// False when there is nothing to draw: no text, or no font ever loaded.
bool fitText(FontSet& fonts, const HudLayout& layout, std::string_view text,
             const HudTextPlacement& placement, TextFit& fit) {
    if (text.empty()) return false;
    fonts.select(layout.font);  // an empty slot keeps the font drawn last
    if (fonts.current() < 0) return false;
    fit.bounds = fonts.stringBounds(text);
    const float width = fit.bounds.maxX - fit.bounds.minX;
    fit.squeeze =
        placement.maxWidth > 0 && width > placement.maxWidth ? placement.maxWidth / width : 1.0f;
    return true;
}

}  // namespace

ScreenBox hudTextBox(FontSet& fonts, const HudLayout& layout, std::string_view text,
                     const HudTextPlacement& placement) {
    TextFit fit;
    if (!fitText(fonts, layout, text, placement, fit)) return {};
    const float offset = alignmentOffset(fit.bounds, layout.align);
    const float baseline = layout.y - placement.rowsDown;
    return {layout.sx * (layout.x + fit.squeeze * (offset + fit.bounds.minX)),
            layout.sy * (baseline + fit.bounds.minY),
            layout.sx * (layout.x + fit.squeeze * (offset + fit.bounds.maxX)),
            layout.sy * (baseline + fit.bounds.maxY), false};
}

void drawHudText(FontSet& fonts, const HudLayout& layout, Color3 color, std::string_view text,
                 const HudTextPlacement& placement) {
    TextFit fit;
    if (!fitText(fonts, layout, text, placement, fit)) return;
    const GlfBounds& bounds = fit.bounds;
    const float squeeze = fit.squeeze;

    const FlatDrawing flat;
    const HudCoordinates hud;
    const auto drawAt = [&](float dx, float dy) {
        glLoadIdentity();
        glTranslatef(dx, dy, 0.0f);
        glScalef(layout.sx, layout.sy, 1.0f);
        glTranslatef(layout.x, layout.y - placement.rowsDown, 0.0f);
        glScalef(squeeze, 1.0f, 1.0f);
        glTranslatef(alignmentOffset(bounds, layout.align), 0.0f, 0.0f);
        fonts.drawString(text, layout.filled);
    };
    if (layout.filled) {
        // A shadow down and right, so that text reads on a wall of its own colour.
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0, 0, 0, kShadowOpacity);
        drawAt(2.0f * kShadowPixels / float(std::max(viewport[2], 1)),
               -2.0f * kShadowPixels / float(std::max(viewport[3], 1)));
        glDisable(GL_BLEND);
    }
    glColor3f(color.r, color.g, color.b);
    drawAt(0, 0);
}

}  // namespace va
