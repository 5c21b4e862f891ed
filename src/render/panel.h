// Translucent dark panels behind text, so that the console, the menu, the scoreboard and the
// notify lines read over any wall, and lighter bars that mark one row (the own score, the weapon
// at hand).
#pragma once

#include "render/color.h"

namespace va {

// A rectangle in whatever coordinates its user draws in; empty until something is added.
struct ScreenBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;

    void add(const ScreenBox& other);
    // Grown by dx on the left and right, dy at the top and bottom.
    ScreenBox grown(float dx, float dy) const;
};

// How much of the view a panel darkens (0 to 1).
constexpr float kPanelOpacity = 0.6f;
constexpr float kConsolePanelOpacity = 0.78f;
constexpr Color3 kPanelColor{0.02f, 0.02f, 0.06f};
constexpr Color3 kMarkColor{1.0f, 1.0f, 0.6f};
constexpr float kMarkOpacity = 0.22f;

// The HUD's normalised screen coordinates (-1 to 1 across each axis) while it lives: identity
// projection and model-view, the matrices before it loaded back at its end. They are kept rather
// than pushed: the projection stack may be only two deep, and the overlay pass has pushed it
// once already. The model-view is current meanwhile.
class HudCoordinates {
public:
    HudCoordinates();
    ~HudCoordinates();
    HudCoordinates(const HudCoordinates&) = delete;
    HudCoordinates& operator=(const HudCoordinates&) = delete;

private:
    float m_projection[16], m_modelview[16];
};

// Flat colour over the scene while it lives: no texture, lighting, depth test or culling; the
// colour, enabled, blending and line state it found come back at its end.
class FlatDrawing {
public:
    FlatDrawing();
    ~FlatDrawing();
    FlatDrawing(const FlatDrawing&) = delete;
    FlatDrawing& operator=(const FlatDrawing&) = delete;
};

// In the current projection's coordinates (the overlay's pixels). Blends; leaves the colour,
// blending and enabled state as it found them.
void drawPanel(const ScreenBox& box, Color3 color, float opacity);
// In the HUD's normalised screen coordinates (-1 to 1 across each axis), with identity matrices
// as the HUD text uses; the matrices are left as they were.
void drawHudPanel(const ScreenBox& box, Color3 color, float opacity);

}  // namespace va
