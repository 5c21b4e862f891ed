#include "render/hud.h"

#include "console/printable_text.h"
#include "render/hud_text.h"

#include <cstdio>
#include <cstdlib>

namespace va {

std::string clockText(uint32_t millis) {
    const uint32_t seconds = millis / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

std::string scoreText(int score, int best) {
    const long long lead = (long long)score - best;
    return std::to_string(score) + " (" + (lead >= 0 ? "+" : "-") +
           std::to_string(std::llabs(lead)) + ")";
}

HudLayout currentLayout(const VarStore& vars, const char* name) {
    return parseHudLayout(vars.get(name), defaultHudLayout(name));
}

void drawHudValues(FontSet& fonts, const VarStore& vars, const HudValues& values) {
    const auto draw = [&](const char* layout, const std::string& text) {
        drawHudText(fonts, currentLayout(vars, layout), text);
    };
    draw("hud_timer", clockText(values.clockMillis));
    draw("hud_health", std::to_string(values.health));
    draw("hud_armor", std::to_string(values.armor));
    draw("hud_slugs", std::to_string(values.slugs));
    draw("hud_rockets", std::to_string(values.rockets));
    draw("hud_cells", std::to_string(values.cells));
    draw("hud_score", scoreText(values.score, values.best));
    draw("hud_fps", std::to_string(values.fps));
    if (!values.bigMessage.empty()) draw("hud_bigmsg", printableText(values.bigMessage));
}

void drawHudName(FontSet& fonts, const VarStore& vars, const char* layoutName,
                 const std::string& name) {
    drawHudText(fonts, currentLayout(vars, layoutName), printableText(name));
}

}  // namespace va
