#include "render/scoreboard.h"

#include "console/printable_text.h"
#include "render/glut_init.h"
#include "render/hud.h"
#include "render/hud_text.h"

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

void drawBitmapText(int x, int y, const std::string& text) {
    initGlutOnce();
    glRasterPos2i(x, y);
    for (const char c : text)
        glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(c));
}

void drawOldStyle(const std::vector<ScoreRow>& ordered, const int viewport[4], int centreX,
                  int centreY) {
    const int x = (viewport[0] + viewport[2] + 3 * centreX) / 4;
    const int y = (viewport[1] + 3 * centreY) / 4;
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor3f(1, 0, 0);
    int row = 0;
    for (const std::string& line : oldScoreboardLines(ordered))
        drawBitmapText(x, y - kOldRowHeight * row++, line);
    glPopAttrib();
}

// How wide a name may be, in the name column's glyph units, before it reaches the ping column.
float nameColumnWidth(const HudLayout& name, const HudLayout& ping) {
    const float room = ping.x * ping.sx - kPingColumnGlyphs * ping.sx - name.x * name.sx;
    return room > 0 ? room / name.sx : 0.0f;
}

void drawNewStyle(FontSet& fonts, const VarStore& vars, const std::vector<ScoreRow>& ordered) {
    const HudLayout score = currentLayout(vars, "hud_scoreboard_score");
    const HudLayout name = currentLayout(vars, "hud_scoreboard_name");
    const HudLayout ping = currentLayout(vars, "hud_scoreboard_ping");
    const HudLayout time = currentLayout(vars, "hud_scoreboard_time");
    drawHudText(fonts, score, "score");
    drawHudText(fonts, name, "name");
    drawHudText(fonts, ping, "ping");
    drawHudText(fonts, time, "time");
    const float nameWidth = nameColumnWidth(name, ping);
    float rowsDown = kFirstRow;
    for (const ScoreRow& row : ordered) {
        drawHudText(fonts, score, row.spectator ? "SPEC" : std::to_string(row.score),
                    {rowsDown, 0});
        drawHudText(fonts, name, printableText(row.name), {rowsDown, nameWidth});
        drawHudText(fonts, ping, std::to_string(row.ping), {rowsDown, 0});
        if (!row.spectator) drawHudText(fonts, time, minutesSeconds(row.timeMillis), {rowsDown, 0});
        rowsDown += kRowStep;
    }
}

}  // namespace

std::vector<ScoreRow> orderScoreboard(std::vector<ScoreRow> rows) {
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
    std::snprintf(text, sizeof text, "%02u:%02u", seconds / 60, seconds % 60);
    return text;
}

std::vector<std::string> oldScoreboardLines(const std::vector<ScoreRow>& ordered) {
    std::vector<std::string> lines = {"score name         ping  time",
                                      "-----------------------------"};
    for (const ScoreRow& row : ordered) {
        if (row.spectator) continue;
        const std::string name = printableText(row.name).substr(0, kOldNameWidth);
        const std::string time = minutesSeconds(row.timeMillis);
        char line[96];
        std::snprintf(line, sizeof line, "% 5d %-12s %4d %s", row.score, name.c_str(), row.ping,
                      time.c_str());
        lines.push_back(line);
    }
    return lines;
}

void drawScoreboard(FontSet& fonts, const VarStore& vars, const std::vector<ScoreRow>& ordered,
                    const int viewport[4], int centreX, int centreY) {
    if (vars.getInt("ui_oldscoreboard") != 0)
        drawOldStyle(ordered, viewport, centreX, centreY);
    else
        drawNewStyle(fonts, vars, ordered);
}

}  // namespace va
