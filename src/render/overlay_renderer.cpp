/*
 * Sends one overlay layer to the function that draws it, picking out of the view the layout and
 * values that layer needs; every text goes through the renderer's single FontSet. Some layers are
 * skipped here when their text is empty or their flag is off, and the others pass the view to
 * their function as it is. drawCombat collects the damage flash, hit marker, frag message, kill
 * feed and respawn hint under the one Combat layer. menuEntryAt uses the same layout and menu as
 * the Menu layer, so a point is tested against the rows that drawMenu lays out.
 */
#include "render/overlay_renderer.h"

#include "render/hud_text.h"
#include "render/narration_panel.h"
#include "render/title_backdrop.h"

namespace va {

void OverlayRenderer::draw(OverlayLayer layer, const OverlayView& view) {
    const HudLayouts& layouts = view.layouts;
    switch (layer) {
    case OverlayLayer::TitleBackdrop:
        drawTitleBackdrop(m_fonts, view.viewport);
        break;
    case OverlayLayer::Crosshair:
        drawCrosshair(view.crosshair, view.centreX, view.centreY);
        break;
    // All HUD read-outs get the whole set of layouts, not a single one.
    case OverlayLayer::HudValues:
        drawHudValues(m_fonts, layouts, view.hud);
        break;
    case OverlayLayer::NetGraph:
        drawNetGraph(m_fonts, layouts.netGraph, view.netGraph);
        break;
    case OverlayLayer::CrosshairName:
        // An empty name draws nothing, so no text or panel appears when no player is under the
        // crosshair.
        if (!view.crosshairName.empty())
            drawHudName(m_fonts, layouts.crosshairNames, view.crosshairName);
        break;
    case OverlayLayer::Following:
        if (!view.following.empty()) drawHudName(m_fonts, layouts.following, view.following);
        break;
    case OverlayLayer::WarmupHint:
        if (!view.warmupHint.empty()) drawHudName(m_fonts, layouts.warmup, view.warmupHint);
        break;
    case OverlayLayer::Combat:
        drawCombat(view);
        break;
    case OverlayLayer::Narration:
        drawNarrationPanel(m_fonts, view.narration, view.viewport);
        break;
    case OverlayLayer::MatchSummary:
        drawMatchSummary(m_fonts, layouts.matchSummary, view.matchSummary);
        break;
    case OverlayLayer::Scoreboard:
        // The scoreboard also gets the viewport and centre, and the ui_oldscoreboard choice picks
        // its style.
        drawScoreboard(m_fonts, view.oldScoreboard, layouts, view.scoreboard, view.viewport,
                       view.centreX, view.centreY);
        break;
    case OverlayLayer::Menu:
        // menuShown gates only the drawing here; menuEntryAt below does not test it.
        if (view.menuShown) drawMenu(m_fonts, layouts.menu, view.menu);
        break;
    case OverlayLayer::Console:
        drawConsoleOverlay(view.console, view.viewport, view.centreY);
        break;
    }
}

void OverlayRenderer::drawCombat(const OverlayView& view) {
    const HudLayouts& layouts = view.layouts;
    const CombatView& combat = view.combat;
    // The flash and the marker are flags set for this frame; the side chooses where the flash
    // shows.
    if (combat.damageFlash) drawDamageFlash(layouts.damageFlash, combat.damageSide);
    if (combat.hitMarker) drawHitMarker(layouts.hitMarker);
    if (!combat.fragMessage.empty())
        drawFragMessage(m_fonts, layouts.fragMessage, combat.fragMessage, combat.fragPlace);
    // The feed goes through whatever it holds, with no emptiness test made here.
    drawKillFeed(m_fonts, layouts.killFeed, combat.feed);
    if (!combat.respawnHint.empty()) drawHudName(m_fonts, layouts.respawnHint, combat.respawnHint);
}

int OverlayRenderer::menuEntryAt(const OverlayView& view, float x, float y) {
    return va::menuEntryAt(m_fonts, view.layouts.menu, view.menu, x, y);
}

}  // namespace va
