// Draws the console layer; console lines are cut into 76-column rows here, so the console module
// keeps lines whole.
#include "render/console_overlay.h"

#include "console/console.h"
#include "console/printable_text.h"
#include "render/panel.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace va {
namespace {

constexpr Color3 kRuleColor{0, 1, 1};

void setColor(Color3 c) { glColor3f(c.r, c.g, c.b); }

// Rows top-down from row first; returns the row after the last.
int drawRows(const std::vector<DisplayRow>& rows, const ConsoleColors& colors, int top, int first) {
    int row = first;
    for (const DisplayRow& display : rows) {
        setColor(colors.of(display.kind));
        drawConsoleLine(top, row++, printableText(display.text));
    }
    return row;
}

void drawInput(const ConsoleView& view, int top, int row) {
    setColor(view.colors.prompt);
    // The cursor's column counts the characters drawn before it.
    const size_t cursor = std::min(view.cursor, view.input.size());
    const std::string before = printableText(std::string_view(view.input).substr(0, cursor));
    const std::string after = printableText(std::string_view(view.input).substr(cursor));
    drawInputLine(top, row, before + after, before.size(), view.insertMode);
}

// Behind the notify rows and the prompt (inputColumns wide, 0 when closed): as wide as the
// longest of them.
void drawNotifyPanel(const std::vector<DisplayRow>& rows, size_t inputColumns,
                     const int viewport[4], int top) {
    size_t columns = inputColumns;
    for (const DisplayRow& row : rows) columns = std::max(columns, row.text.size());
    if (columns == 0) return;
    const int count = int(rows.size()) + (inputColumns > 0 ? 1 : 0);
    const float right = float(kConsoleTextX + kConsoleCharWidth * int(columns));
    // The last row's letters reach 3 pixels below its y.
    const float bottom = float(top - kConsoleRowHeight * count - 5);
    drawPanel(ScreenBox{float(viewport[0]), bottom, right, float(top), false}.grown(4, 0),
              kPanelColor, kPanelOpacity);
}

}  // namespace

std::vector<DisplayRow> lastDisplayRows(const std::vector<ConsoleEntry>& lines, int count,
                                        int skip) {
    std::vector<DisplayRow> rows;  // newest first while collecting
    if (count <= 0) return rows;
    const size_t width = size_t(Console::kWrapWidth);
    for (size_t i = size_t(std::max(skip, 0)); i < lines.size() && int(rows.size()) < count; ++i) {
        const std::string& text = lines[i].text;
        const size_t pieces = text.size() / width + 1;
        for (size_t piece = pieces; piece-- > 0 && int(rows.size()) < count;)
            rows.push_back(
                {text.substr(std::min(piece * width, text.size()), width), lines[i].kind});
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

int consoleTextRows(int centreY) { return std::max(centreY / kConsoleRowHeight - 1, 0); }

int notifyRows(double level) {
    if (!(level > 0)) return 0;
    return int(std::min(std::floor(level), double(kMaxNotifyLines)));
}

void drawConsoleOverlay(const ConsoleView& view, const int viewport[4], int centreY) {
    const int top = viewport[1] + viewport[3];
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LINE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    if (view.down) {
        const int n = centreY / kConsoleRowHeight;
        // Through the middle of the pixel row, so that it lights exactly that row.
        const float ruleY = float(top - kConsoleRowHeight * n - kConsoleRowHeight / 2) + 0.5f;
        drawPanel({float(viewport[0]), ruleY, float(viewport[0] + viewport[2]), float(top), false},
                  kPanelColor, kConsolePanelOpacity);
        // The view scrolls back no further than its oldest line.
        const int skip = std::clamp(view.scrollOffset, 0, std::max(int(view.lines.size()) - 1, 0));
        drawRows(lastDisplayRows(view.lines, consoleTextRows(centreY), skip), view.colors, top, 1);
        drawInput(view, top, n);
        setColor(kRuleColor);
        glLineWidth(1.0f);
        glBegin(GL_LINES);
        glVertex2f(float(viewport[0]), ruleY);
        glVertex2f(float(viewport[0] + viewport[2]), ruleY);
        glEnd();
    } else {
        const int shown = view.noPrint ? 0 : notifyRows(view.notifyLevel);
        const std::vector<DisplayRow> rows = lastDisplayRows(view.lines, shown, 0);
        drawNotifyPanel(rows, view.promptOpen ? kPromptText.size() + view.input.size() + 1 : 0,
                        viewport, top);
        const int after = drawRows(rows, view.colors, top, 1);
        // ui_noprint hides what the console prints, not the line being typed.
        if (view.promptOpen) drawInput(view, top, after);
    }
    glPopAttrib();
}

}  // namespace va
