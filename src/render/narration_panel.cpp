#include "render/narration_panel.h"

#include "render/hud_text.h"
#include "render/panel.h"
#include "render/word_wrap.h"

#include <GL/gl.h>

#include <algorithm>

namespace va {
namespace {

// In normalised screen coordinates (-1 to 1) and glyph units. At 768 pixels a glyph unit is
// about 17 pixels: capitals about 20 pixels tall, half as tall again as the console's letters.
constexpr float kGlyphUnit = 0.045f;      // of the half screen height
constexpr float kPanelHalfWidth = 0.70f;  // of the half screen width: clear of the ammunition
// Above the ammunition rows and the health and armour labels.
constexpr float kPanelBottom = -0.62f;
constexpr float kRowPitch = 2.1f;  // glyph units from one row to the next
constexpr float kLineGap = 0.5f;   // glyph units between two narration lines
constexpr float kPadding = 0.6f;   // glyph units around the text
constexpr float kAscent = 1.4f;    // glyph units above a row's baseline
constexpr float kDescent = 0.5f;   // and below it
// The font's own blank is two glyph units, wide enough to read words as separate items; rows are
// laid out word by word with a blank of this width instead.
constexpr float kBlank = 0.8f;
constexpr int kFontSlot = 10;  // a plain sans-serif face
constexpr Color3 kNewestColor{1.0f, 1.0f, 0.92f};
constexpr Color3 kOlderColor{0.72f, 0.72f, 0.68f};  // lines still being read, under a newer one

struct PanelRow {
    std::string text;
    bool startsLine;  // the first row of a narration line (a gap above it)
    bool newest;      // a row of the newest line
};

float wordWidth(const FontSet& fonts, std::string_view word) {
    const GlfBounds b = fonts.stringBounds(word);
    return std::max(b.maxX - b.minX, 0.0f);
}

// A row's width as it is drawn: its words and one narrow blank between each two.
float rowWidth(const FontSet& fonts, std::string_view row) {
    float width = 0.0f;
    size_t at = 0;
    while (at < row.size()) {
        const size_t end = std::min(row.find(' ', at), row.size());
        width += (at > 0 ? kBlank : 0.0f) + wordWidth(fonts, row.substr(at, end - at));
        at = end + 1;
    }
    return width;
}

// The rows shown, top-down: the newest lines that fit, the newest always.
std::vector<PanelRow> panelRows(const FontSet& fonts, const std::vector<std::string>& lines,
                                float maxWidth) {
    const auto width = [&fonts](std::string_view text) { return rowWidth(fonts, text); };
    std::vector<std::vector<std::string>> wrapped;  // newest first
    int rows = 0;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        std::vector<std::string> pieces = wrapAtBlanks(*line, maxWidth, width);
        if (pieces.empty()) continue;
        if (!wrapped.empty() && rows + int(pieces.size()) > kNarrationMaxRows) break;
        rows += int(pieces.size());
        wrapped.push_back(std::move(pieces));
    }
    std::vector<PanelRow> out;
    for (auto line = wrapped.rbegin(); line != wrapped.rend(); ++line)
        for (size_t i = 0; i < line->size(); ++i)
            out.push_back({(*line)[i], i == 0, line == wrapped.rend() - 1});
    return out;
}

// One row centred on the panel, word by word. A lone word wider than the panel is squeezed.
void drawRow(FontSet& fonts, HudLayout layout, const std::string& row, float maxWidth) {
    const float width = rowWidth(fonts, row);
    const float squeeze = width > maxWidth ? maxWidth / width : 1.0f;
    float x = -std::min(width, maxWidth) / 2.0f;
    size_t at = 0;
    while (at < row.size()) {
        const size_t end = std::min(row.find(' ', at), row.size());
        const std::string_view word = std::string_view(row).substr(at, end - at);
        layout.x = x;
        drawHudText(fonts, layout, word, {0.0f, squeeze < 1.0f ? maxWidth : 0.0f});
        x += (wordWidth(fonts, word) + kBlank) * squeeze;
        at = end + 1;
    }
}

}  // namespace

void drawNarrationPanel(FontSet& fonts, const std::vector<std::string>& lines,
                        const int viewport[4]) {
    if (lines.empty() || viewport[2] <= 0 || viewport[3] <= 0) return;
    fonts.select(kFontSlot);
    if (fonts.current() < 0) return;  // no font at all; a missing slot keeps the last one
    HudLayout layout;
    layout.sy = kGlyphUnit;
    layout.sx = kGlyphUnit * float(viewport[3]) / float(viewport[2]);  // glyphs as wide as tall
    layout.font = kFontSlot;
    layout.align = kAlignStart;
    layout.filled = true;
    const float maxWidth = 2.0f * kPanelHalfWidth / layout.sx - 2.0f * kPadding;
    const std::vector<PanelRow> rows = panelRows(fonts, lines, maxWidth);
    if (rows.empty()) return;

    float height = 2.0f * kPadding + kAscent + kDescent + kRowPitch * float(rows.size() - 1);
    for (size_t i = 1; i < rows.size(); ++i) height += rows[i].startsLine ? kLineGap : 0.0f;
    const float top = kPanelBottom + height * layout.sy;
    drawHudPanel({-kPanelHalfWidth, kPanelBottom, kPanelHalfWidth, top, false}, kPanelColor,
                 kPanelOpacity);

    float baseline = top / layout.sy - kPadding - kAscent;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) baseline -= kRowPitch + (rows[i].startsLine ? kLineGap : 0.0f);
        layout.y = baseline;
        layout.color = rows[i].newest ? kNewestColor : kOlderColor;
        drawRow(fonts, layout, rows[i].text, maxWidth);
    }
}

}  // namespace va
