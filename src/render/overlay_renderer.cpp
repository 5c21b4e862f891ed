#include "render/overlay_renderer.h"

#include "render/hud_text.h"
#include "render/narration_panel.h"
#include "render/title_backdrop.h"

namespace va {
namespace {

const VarStore& varsOf(const OverlayView& view) {
    static const VarStore kNoVars;
    return view.vars ? *view.vars : kNoVars;
}

}  // namespace

void OverlayRenderer::draw(OverlayLayer layer, const OverlayView& view) {
    const VarStore& vars = varsOf(view);
    switch (layer) {
    case OverlayLayer::TitleBackdrop:
        drawTitleBackdrop(m_fonts, view.viewport);
        break;
    case OverlayLayer::Crosshair:
        drawCrosshair(view.crosshair, view.centreX, view.centreY);
        break;
    case OverlayLayer::ConsoleAndMenu:
        drawConsoleOverlay(view.console, view.viewport, view.centreY);
        if (view.menuShown) drawMenu(m_fonts, currentLayout(vars, "hud_menu"), view.menu);
        break;
    case OverlayLayer::HudValues:
        drawHudValues(m_fonts, vars, view.hud);
        break;
    case OverlayLayer::NetGraph:
        drawNetGraph(m_fonts, currentLayout(vars, "hud_netgraph"), view.netGraph);
        break;
    case OverlayLayer::CrosshairName:
        if (!view.crosshairName.empty())
            drawHudName(m_fonts, vars, "hud_crosshairnames", view.crosshairName);
        break;
    case OverlayLayer::Following:
        if (!view.following.empty()) drawHudName(m_fonts, vars, "hud_following", view.following);
        break;
    case OverlayLayer::WarmupHint:
        if (!view.warmupHint.empty()) drawHudName(m_fonts, vars, "hud_warmup", view.warmupHint);
        break;
    case OverlayLayer::Narration:
        drawNarrationPanel(m_fonts, view.narration, view.viewport);
        break;
    case OverlayLayer::Scoreboard:
        drawScoreboard(m_fonts, vars, view.scoreboard, view.viewport, view.centreX, view.centreY);
        break;
    }
}

int OverlayRenderer::menuEntryAt(const OverlayView& view, float x, float y) {
    return va::menuEntryAt(m_fonts, currentLayout(varsOf(view), "hud_menu"), view.menu, x, y);
}

}  // namespace va
