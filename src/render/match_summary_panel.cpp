#include "render/match_summary_panel.h"

#include "console/printable_text.h"
#include "render/hud_text.h"
#include "render/panel.h"
#include "render/scoreboard.h"

#include <algorithm>

namespace va {
namespace {

// Rows below the layout's y, in its glyph units: the headline, a gap, the heads, the players.
constexpr float kHeadsRow = 2.5f, kFirstRow = 4.0f, kRowStep = 1.5f;
// Where each column stands from the layout's x, in its glyph units: the numbers end there, the
// time and the name start there.
constexpr float kFragsEnd = -10.5f, kDeathsEnd = -4.5f, kTimeStart = -3.0f, kNameStart = 1.5f;
// Room for a 16-letter name right of its column.
constexpr float kNameWidth = 12.0f;
constexpr float kPanelMargin = 0.8f;
// The view's texts come from the network: so much is drawn, no more.
constexpr size_t kLongestText = 64;
constexpr size_t kMostRows = 16;

struct Columns {
    HudLayout frags, deaths, time, name;
};

Columns columnsOf(const HudLayout& layout) {
    Columns c{layout, layout, layout, layout};
    c.frags.x += kFragsEnd;
    c.frags.align = kAlignEnd;
    c.deaths.x += kDeathsEnd;
    c.deaths.align = kAlignEnd;
    c.time.x += kTimeStart;
    c.time.align = kAlignStart;
    c.name.x += kNameStart;
    c.name.align = kAlignStart;
    return c;
}

struct RowTexts {
    std::string frags, deaths, time, name;
};

RowTexts rowTexts(const MatchSummaryRow& row) {
    return {std::to_string(row.frags), std::to_string(row.deaths), minutesSeconds(row.timeMillis),
            printableText(row.name).substr(0, kLongestText)};
}

ScreenBox rowBox(FontSet& fonts, const Columns& c, const RowTexts& texts, float rowsDown) {
    ScreenBox box = hudTextBox(fonts, c.frags, texts.frags, {rowsDown, 0});
    box.add(hudTextBox(fonts, c.deaths, texts.deaths, {rowsDown, 0}));
    box.add(hudTextBox(fonts, c.time, texts.time, {rowsDown, 0}));
    box.add(hudTextBox(fonts, c.name, texts.name, {rowsDown, kNameWidth}));
    box.add(hudTextBox(fonts, c.name, kRowExtentText, {rowsDown, 0}));
    return box;
}

void drawRow(FontSet& fonts, const Columns& c, const RowTexts& texts, float rowsDown) {
    drawHudText(fonts, c.frags, texts.frags, {rowsDown, 0});
    drawHudText(fonts, c.deaths, texts.deaths, {rowsDown, 0});
    drawHudText(fonts, c.time, texts.time, {rowsDown, 0});
    drawHudText(fonts, c.name, texts.name, {rowsDown, kNameWidth});
}

}  // namespace

void drawMatchSummary(FontSet& fonts, const HudLayout& layout, const MatchSummaryView& view) {
    if (!view.shown) return;
    HudLayout headline = layout;
    headline.align = kAlignCentre;
    const std::string title = printableText(view.headline).substr(0, kLongestText);
    const Columns c = columnsOf(layout);
    const RowTexts heads{"frags", "deaths", "time", "name"};
    const size_t rows = std::min(view.rows.size(), kMostRows);

    ScreenBox panel = hudTextBox(fonts, headline, title, {0, 0});
    panel.add(hudTextBox(fonts, headline, kRowExtentText, {0, 0}));
    panel.add(rowBox(fonts, c, heads, kHeadsRow));
    ScreenBox own;
    for (size_t i = 0; i < rows; ++i) {
        const ScreenBox box =
            rowBox(fonts, c, rowTexts(view.rows[i]), kFirstRow + float(i) * kRowStep);
        panel.add(box);
        if (view.rows[i].own) own = box;
    }
    panel = panel.grown(kPanelMargin * layout.sx, kPanelMargin * layout.sy);
    // Darker than the scoreboard's: it stands over the middle of the view for seconds.
    drawHudPanel(panel, kPanelColor, kConsolePanelOpacity);
    if (!own.empty) {
        own.x0 = panel.x0;
        own.x1 = panel.x1;
        drawHudPanel(own, kMarkColor, kMarkOpacity);
    }
    drawHudText(fonts, headline, title);
    drawRow(fonts, c, heads, kHeadsRow);
    for (size_t i = 0; i < rows; ++i)
        drawRow(fonts, c, rowTexts(view.rows[i]), kFirstRow + float(i) * kRowStep);
}

}  // namespace va
