/*
 * Orders score rows and draws them in one of two styles. The old style draws fixed-width red
 * bitmap lines over a pixel-space panel. The new style draws four HUD-placed columns over a
 * normalised-coordinate panel and marks the viewer's row. Both styles measure first, then draw the
 * panel, then the text, so the translucent panel lies beneath the glyphs. The old style skips
 * spectators; the new one lists the rows in the order it is given, as orderScoreboard leaves them.
 */
#include "render/scoreboard.h"

#include "console/printable_text.h"
#include "render/console_text.h"
#include "render/glut_init.h"
#include "render/hud.h"
#include "render/hud_text.h"
#include "render/panel.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

namespace va {
namespace {

constexpr size_t kOldNameWidth = 12;
constexpr int kOldRowHeight = 16;
constexpr float kFirstRow = 3.0f, kRowStep = 1.5f;
// Room kept left of the ping column's right edge for a four-digit ping and a gap, in its glyphs.
constexpr float kPingColumnGlyphs = 5.0f;
// Glyph units of panel around the board.
constexpr float kPanelMargin = 0.6f;

void drawBitmapText(int x, int y, const std::string& text) {
    initGlutOnce();
    glRasterPos2i(x, y);
    for (const char c : text)
        glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(c));
}

void drawOldStyle(const std::vector<ScoreRow>& ordered, const int viewport[4], int centreX,
                  int centreY) {
    // Worked example: with viewport {0, 0, 800, 600} and centre (400, 300), the first line starts
    // at (500, 225), and each later line sits 16 pixels lower.
    const int x = (viewport[0] + viewport[2] + 3 * centreX) / 4;
    const int y = (viewport[1] + 3 * centreY) / 4;
    const std::vector<std::string> lines = oldScoreboardLines(ordered);
    size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    // Bitmap rows stand on their y: 13 pixels high, 3 of them below it.
    const float top = float(y + kOldRowHeight - 3),
                bottom = float(y - kOldRowHeight * int(lines.size()) + 10);
    drawPanel(
        ScreenBox{float(x), bottom, float(x) + float(kConsoleCharWidth * widest), top, false}.grown(
            6, 4),
        kPanelColor, kPanelOpacity);
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // The colour is set before drawBitmapText calls glRasterPos, because the raster position takes
    // the current colour at the moment it is set.
    glColor3f(1, 0, 0);
    int row = 0;
    for (const std::string& line : lines) drawBitmapText(x, y - kOldRowHeight * row++, line);
    glPopAttrib();
}

// How wide a name may be, in the name column's glyph units, before it reaches the ping column.
float nameColumnWidth(const HudLayout& name, const HudLayout& ping) {
    // Worked example: with ping.x 20, ping.sx 0.05, name.x 4 and name.sx 0.05, the room is 1.0 −
    // 0.25 − 0.2 = 0.55, which gives 11 name glyphs. A room of zero or less yields 0, the width
    // the other columns pass.
    const float room = ping.x * ping.sx - kPingColumnGlyphs * ping.sx - name.x * name.sx;
    return room > 0 ? room / name.sx : 0.0f;
}

struct Columns {
    HudLayout score, name, ping, time;
};

// Where a row's four texts go; the name is squeezed to end before the ping column.
struct RowTexts {
    std::string score, name, ping, time;
};

// A spectator shows SPEC in place of a score and has an empty time. Names lose their control
// characters before they are measured or drawn.
RowTexts rowTexts(const ScoreRow& row) {
    return {row.spectator ? "SPEC" : std::to_string(row.score), printableText(row.name),
            std::to_string(row.ping), row.spectator ? "" : minutesSeconds(row.timeMillis)};
}

ScreenBox rowBox(FontSet& fonts, const Columns& c, const RowTexts& texts, float rowsDown,
                 float nameWidth) {
    ScreenBox box = hudTextBox(fonts, c.score, texts.score, {rowsDown, 0});
    box.add(hudTextBox(fonts, c.name, texts.name, {rowsDown, nameWidth}));
    box.add(hudTextBox(fonts, c.ping, texts.ping, {rowsDown, 0}));
    box.add(hudTextBox(fonts, c.time, texts.time, {rowsDown, 0}));
    // kRowExtentText is measured at the name column as well, so each row's box covers it, whatever
    // that row's own texts are.
    box.add(hudTextBox(fonts, c.name, kRowExtentText, {rowsDown, 0}));
    return box;
}

void drawRow(FontSet& fonts, const Columns& c, const RowTexts& texts, float rowsDown,
             float nameWidth) {
    drawHudText(fonts, c.score, texts.score, {rowsDown, 0});
    drawHudText(fonts, c.name, texts.name, {rowsDown, nameWidth});
    drawHudText(fonts, c.ping, texts.ping, {rowsDown, 0});
    drawHudText(fonts, c.time, texts.time, {rowsDown, 0});
}

void drawNewStyle(FontSet& fonts, const HudLayouts& layouts, const std::vector<ScoreRow>& ordered) {
    const Columns c{layouts.scoreboardScore, layouts.scoreboardName, layouts.scoreboardPing,
                    layouts.scoreboardTime};
    const RowTexts header{"score", "name", "ping", "time"};
    const float nameWidth = nameColumnWidth(c.name, c.ping);
    // The header at row 0 starts the panel box. Player rows start at kFirstRow and step by
    // kRowStep, so the third row sits 3 + 2 × 1.5 = 6 rows down.
    ScreenBox panel = rowBox(fonts, c, header, 0, 0);
    ScreenBox own;
    float rowsDown = kFirstRow;
    for (const ScoreRow& row : ordered) {
        const ScreenBox box = rowBox(fonts, c, rowTexts(row), rowsDown, nameWidth);
        panel.add(box);
        // If several rows are marked own, the last one is the one highlighted.
        if (row.own) own = box;
        rowsDown += kRowStep;
    }
    panel = panel.grown(kPanelMargin * c.name.sx, kPanelMargin * c.name.sy);
    drawHudPanel(panel, kPanelColor, kPanelOpacity);
    if (!own.empty) {
        // The mark is widened to the whole panel width rather than just the row's text.
        own.x0 = panel.x0;
        own.x1 = panel.x1;
        drawHudPanel(own, kMarkColor, kMarkOpacity);
    }
    // Text is drawn after both panels so that it lies over them. The row positions repeat those of
    // the measuring loop exactly.
    drawRow(fonts, c, header, 0, 0);
    rowsDown = kFirstRow;
    for (const ScoreRow& row : ordered) {
        drawRow(fonts, c, rowTexts(row), rowsDown, nameWidth);
        rowsDown += kRowStep;
    }
}

}  // namespace

std::vector<ScoreRow> orderScoreboard(std::vector<ScoreRow> rows) {
    // stable_sort keeps rows that compare equal in their input order. Example: players (slot 2,
    // score 10), (slot 0, score 5), (slot 3, score 10) and spectator slot 1 come out as slot 2,
    // slot 3, slot 0, then spectator 1.
    std::stable_sort(rows.begin(), rows.end(), [](const ScoreRow& a, const ScoreRow& b) {
        if (a.spectator != b.spectator) return !a.spectator;
        if (!a.spectator && a.score != b.score) return a.score > b.score;
        return a.slot < b.slot;
    });
    return rows;
}

std::string minutesSeconds(uint32_t millis) {
    const uint32_t seconds = millis / 1000;
    char text[32];
    // Leftover milliseconds are dropped, so 999 ms gives "00:00". Minutes are not capped: 6000000
    // ms gives "100:00".
    std::snprintf(text, sizeof text, "%02u:%02u", seconds / 60, seconds % 60);
    return text;
}

std::vector<std::string> oldScoreboardLines(const std::vector<ScoreRow>& ordered) {
    std::vector<std::string> lines = {"score name         ping  time",
                                      "-----------------------------"};
    for (const ScoreRow& row : ordered) {
        if (row.spectator) continue;
        // The cut comes after control characters are stripped, so all 12 characters kept are
        // printable.
        const std::string name = printableText(row.name).substr(0, kOldNameWidth);
        const std::string time = minutesSeconds(row.timeMillis);
        char line[96];
        // The score fills five columns, with a space in place of a plus sign. The name is padded
        // to 12 and the ping fills four, in line with the header. Example: score 7, ping 48 and
        // 465000 ms give "    7", the padded name, then "  48 07:45".
        std::snprintf(line, sizeof line, "% 5d %-12s %4d %s", row.score, name.c_str(), row.ping,
                      time.c_str());
        lines.push_back(line);
    }
    return lines;
}

void drawScoreboard(FontSet& fonts, bool oldStyle, const HudLayouts& layouts,
                    const std::vector<ScoreRow>& ordered, const int viewport[4], int centreX,
                    int centreY) {
    // viewport and the centre are used only by the old style; fonts and layouts only by the new
    // one.
    if (oldStyle)
        drawOldStyle(ordered, viewport, centreX, centreY);
    else
        drawNewStyle(fonts, layouts, ordered);
}

}  // namespace va
