#include "render/hud.h"

#include "console/printable_text.h"
#include "render/hud_text.h"
#include "render/panel.h"

#include <algorithm>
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

namespace {

enum class LabelSide { Above, After };

struct ValueLabel {
    const char* text;
    LabelSide side;
};

// Labels are this much of their value's glyph size, in the HUD's plainest font.
constexpr float kAboveLabelScale = 0.45f, kAfterLabelScale = 0.8f;
constexpr int kLabelFont = 0;
// Glyph units of the label between it and its value.
constexpr float kLabelGap = 0.4f;

// The label's layout: above the value, on the value's side of its alignment, or after its end
// on the value's baseline.
HudLayout labelLayout(FontSet& fonts, const HudLayout& value, const ScreenBox& box,
                      const ValueLabel& text) {
    HudLayout label = value;
    const float scale = text.side == LabelSide::Above ? kAboveLabelScale : kAfterLabelScale;
    label.sx = value.sx * scale;
    label.sy = value.sy * scale;
    label.font = kLabelFont;
    label.filled = true;
    if (text.side == LabelSide::After) {
        label.align = kAlignStart;
        label.x = box.x1 / label.sx + kLabelGap;
        label.y = value.y * value.sy / label.sy;
        return label;
    }
    float anchor = box.x0;
    if (value.align == kAlignEnd) anchor = box.x1;
    if (value.align == kAlignCentre) anchor = (box.x0 + box.x1) / 2;
    if (value.align != kAlignEnd && value.align != kAlignCentre) label.align = kAlignStart;
    label.x = anchor / label.sx;
    // The label's lowest glyph stands the gap above the value's highest.
    label.y = 0;
    const ScreenBox own = hudTextBox(fonts, label, text.text);
    label.y = (box.y1 - own.y0) / label.sy + kLabelGap;
    return label;
}

// A value with its label; a marked one (the weapon at hand) on a light bar.
void drawLabelledValue(FontSet& fonts, const HudLayout& layout, const std::string& value,
                       const ValueLabel& label, bool marked) {
    const ScreenBox box = hudTextBox(fonts, layout, value);
    if (box.empty) return;
    const HudLayout labelPlace = labelLayout(fonts, layout, box, label);
    if (marked) {
        ScreenBox bar = box;
        bar.add(hudTextBox(fonts, labelPlace, label.text));
        drawHudPanel(bar.grown(0.5f * layout.sx, 0.3f * layout.sy), kMarkColor, kMarkOpacity);
    }
    drawHudText(fonts, layout, value);
    drawHudText(fonts, labelPlace, label.text);
}

}  // namespace

void drawHudValues(FontSet& fonts, const HudLayouts& layouts, const HudValues& values) {
    const auto labelled = [&](const HudLayout& layout, long long value, ValueLabel label,
                              bool marked = false) {
        drawLabelledValue(fonts, layout, std::to_string(value), label, marked);
    };
    drawHudText(fonts, layouts.timer, clockText(values.clockMillis));
    // A dead player's health may be below 0; the screen says 0.
    labelled(layouts.health, std::max(values.health, 0), {"health", LabelSide::Above});
    labelled(layouts.armor, std::max(values.armor, 0), {"armour", LabelSide::Above});
    labelled(layouts.slugs, values.slugs, {"rail", LabelSide::After}, values.weapon == 1);
    labelled(layouts.rockets, values.rockets, {"rockets", LabelSide::After}, values.weapon == 2);
    labelled(layouts.cells, values.cells, {"lightning", LabelSide::After}, values.weapon == 3);
    drawHudText(fonts, layouts.score, scoreText(values.score, values.best));
    drawHudText(fonts, layouts.fps, std::to_string(values.fps));
    if (!values.bigMessage.empty())
        drawHudText(fonts, layouts.bigMessage, printableText(values.bigMessage));
    if (values.fraggedBy.empty()) return;
    std::string fragged = "fragged by " + printableText(values.fraggedBy);
    if (!values.fraggedWith.empty()) fragged += " (" + printableText(values.fraggedWith) + ")";
    drawHudText(fonts, layouts.fragged, fragged);
}

void drawHudName(FontSet& fonts, const HudLayout& layout, const std::string& name) {
    drawHudText(fonts, layout, printableText(name));
}

}  // namespace va
