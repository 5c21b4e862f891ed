// Draws the fight's feedback in the HUD's normalised screen coordinates, each element from its
// layout and the CombatView the client filled.
#include "render/combat_hud.h"

#include "console/printable_text.h"
#include "render/hud_text.h"
#include "render/panel.h"

#include <GL/gl.h>

namespace va {
namespace {

// The hit marker's strokes run along the diagonals from this far out to that, in glyph units.
constexpr float kMarkerInner = 0.6f, kMarkerOuter = 1.6f, kMarkerLineWidth = 2.0f;
// The flash's opacity on the attacker's side, on the others, and everywhere when none is known.
constexpr float kFlashNear = 0.55f, kFlashFar = 0.12f, kFlashAll = 0.4f;
// The place line's glyphs against the message's, and the rows between them.
constexpr float kPlaceScale = 0.6f, kPlaceRowsDown = 1.4f;
constexpr float kFeedRowStep = 1.4f;

}  // namespace

void drawHitMarker(const HudLayout& layout) {
    const float cx = layout.x * layout.sx, cy = layout.y * layout.sy;
    const FlatDrawing flat;
    glLineWidth(kMarkerLineWidth);
    const HudCoordinates hud;
    glColor3f(layout.color.r, layout.color.g, layout.color.b);
    glBegin(GL_LINES);
    for (const float dx : {-1.0f, 1.0f})
        for (const float dy : {-1.0f, 1.0f}) {
            glVertex2f(cx + dx * kMarkerInner * layout.sx, cy + dy * kMarkerInner * layout.sy);
            glVertex2f(cx + dx * kMarkerOuter * layout.sx, cy + dy * kMarkerOuter * layout.sy);
        }
    glEnd();
}

void drawDamageFlash(const HudLayout& layout, DamageSide side) {
    const float w = layout.sx, h = layout.sy;
    const auto opacity = [side](DamageSide band) {
        if (side == DamageSide::All) return kFlashAll;
        return side == band ? kFlashNear : kFlashFar;
    };
    drawHudPanel({-1, -1, -1 + w, 1, false}, layout.color, opacity(DamageSide::Left));
    drawHudPanel({1 - w, -1, 1, 1, false}, layout.color, opacity(DamageSide::Right));
    drawHudPanel({-1 + w, 1 - h, 1 - w, 1, false}, layout.color, opacity(DamageSide::Ahead));
    drawHudPanel({-1 + w, -1, 1 - w, -1 + h, false}, layout.color, opacity(DamageSide::Behind));
}

void drawFragMessage(FontSet& fonts, const HudLayout& layout, const std::string& message,
                     const std::string& place) {
    drawHudText(fonts, layout, printableText(message));
    if (place.empty()) return;
    HudLayout small = layout;
    small.sx = layout.sx * kPlaceScale;
    small.sy = layout.sy * kPlaceScale;
    small.x = layout.x / kPlaceScale;
    small.y = (layout.y - kPlaceRowsDown) / kPlaceScale;
    drawHudText(fonts, small, printableText(place));
}

void drawKillFeed(FontSet& fonts, const HudLayout& layout, const std::vector<KillFeedLine>& feed) {
    float rowsDown = 0;
    for (const KillFeedLine& line : feed) {
        const std::string text = printableText(line.text);
        const HudTextPlacement placement{rowsDown, 0};
        if (line.own)
            drawHudPanel(hudTextBox(fonts, layout, text, placement)
                             .grown(0.4f * layout.sx, 0.25f * layout.sy),
                         kMarkColor, kMarkOpacity);
        drawHudText(fonts, layout, text, placement);
        rowsDown += kFeedRowStep;
    }
}

}  // namespace va
