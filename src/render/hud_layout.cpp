/*
 * Turns a hud_ variable's text into a HudLayout and keeps the table of every variable with its
 * default text and description. parseHudLayout reads up to ten blank-separated numbers in a fixed
 * order onto a copy of a fallback layout: x, y, sx, sy, red, green, blue, font, align and filled.
 * It stops at the first word that is not a number, and each field's setter clamps or ignores
 * values out of range. The HudLayouts constructor and defaultHudLayout both parse the defaults
 * from that one table, reaching fields through member pointers.
 */
#include "render/hud_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace va {
namespace {

// A position whose magnitude exceeds this is ignored and the field keeps its previous value.
constexpr float kMaxPosition = 1.0e6f;  // glyph units; far off any screen already
constexpr int kFieldCount = 10;

// The next blank-separated word of text from at, or an empty view at the end.
std::string_view nextWord(std::string_view text, size_t& at) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (at < text.size() && blank(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !blank(text[at])) ++at;
    return text.substr(start, at - start);
}

// A whole word as a finite decimal number; hexadecimal, "inf" and "nan" are not numbers here.
bool readNumber(std::string_view word, double& value) {
    // The length cap bounds the copy. The character filter turns away words strtod alone would
    // accept, such as "0x1p3", "inf" or "nan", since they hold letters other than e.
    if (word.empty() || word.size() > 64) return false;
    for (const char c : word)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' ||
              c == 'e' || c == 'E'))
            return false;
    const std::string copy(word);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    // The parse must consume the whole word: "1-2" stops after the 1 and fails, and "1e999"
    // overflows to infinity and fails isfinite.
    return end == copy.c_str() + copy.size() && std::isfinite(value);
}

// Colour channels are clamped, not rejected: 1.7 becomes 1 and -0.2 becomes 0.
float clampUnit(double v) { return float(std::clamp(v, 0.0, 1.0)); }

void setPosition(float& field, double v) {
    if (std::fabs(v) <= kMaxPosition) field = float(v);
}

void setScale(float& field, double v) {
    const double size = std::fabs(v);
    // The magnitude must lie between 1 / (kHudMaxScale * 1024) and kHudMaxScale, so zero is
    // rejected. The sign is kept, and an out-of-range value leaves the field unchanged.
    if (size >= 1.0 / kHudMaxScale / 1024.0 && size <= kHudMaxScale) field = float(v);
}

// Integer fields take the whole-number part, as a stream reading an int would.
int wholePart(double v, int low, int high) {
    // Truncation goes toward zero before clamping: 6.9 gives 6, -0.5 gives 0, and a font of 12
    // gives 10.
    return int(std::clamp(std::trunc(v), double(low), double(high)));
}

void setField(HudLayout& layout, int index, double v) {
    switch (index) {
    case 0:
        setPosition(layout.x, v);
        break;
    case 1:
        setPosition(layout.y, v);
        break;
    case 2:
        setScale(layout.sx, v);
        break;
    case 3:
        setScale(layout.sy, v);
        break;
    case 4:
        layout.color.r = clampUnit(v);
        break;
    case 5:
        layout.color.g = clampUnit(v);
        break;
    case 6:
        layout.color.b = clampUnit(v);
        break;
    case 7:
        layout.font = wholePart(v, 0, 10);
        break;
    case 8:
        layout.align = wholePart(v, -1, 3);
        break;  // anything outside 0..2 is "own origin"
    default:
        // After truncation 0.5 counts as 0 and turns filling off, while -3 clamps to -1 and turns
        // it on.
        layout.filled = wholePart(v, -1, 1) != 0;
        break;
    }
}

}  // namespace

HudLayout parseHudLayout(std::string_view text, const HudLayout& fallback) {
    HudLayout layout = fallback;
    size_t at = 0;
    // Fields after the first non-number keep the fallback: "2 3 abc 0.1" sets only x and y. Words
    // beyond the tenth are ignored.
    for (int index = 0; index < kFieldCount; ++index) {
        double value = 0;
        if (!readNumber(nextWord(text, at), value)) break;
        setField(layout, index, value);
    }
    return layout;
}

const std::vector<HudVariable>& hudVariables() {
    // Built once on the first call and shared by every caller afterwards.
    static const std::vector<HudVariable> variables = {
        {"hud_timer", &HudLayouts::timer, "16 15 0.0625 0.0625 1 0.5 0 1 1 1", "the match clock"},
        {"hud_health", &HudLayouts::health, "0.5 -7 0.125 0.125 0.5 0.5 1.0 6 0 1", "your health"},
        {"hud_armor", &HudLayouts::armor, "-0.5 -7 0.125 0.125 1.0 0.5 0.5 6 1 1", "your armour"},
        {"hud_slugs", &HudLayouts::slugs, "-12 -11 0.0625 0.0625 0.5 1.0 0.5 7 1 1",
         "your railgun slugs"},
        {"hud_rockets", &HudLayouts::rockets, "-12 -13 0.0625 0.0625 1.0 1.0 0.5 7 1 1",
         "your rockets"},
        {"hud_cells", &HudLayouts::cells, "-12 -15 0.0625 0.0625 1.0 0.5 1.0 7 1 1",
         "your lightning gun cells"},
        {"hud_score", &HudLayouts::score, "16 -13 0.0625 0.0625 0.5 0.5 0.5 1 1 1",
         "your score and lead"},
        {"hud_fps", &HudLayouts::fps, "16 -15 0.0625 0.0625 0.5 0.5 0.5 1 1 1", "the frame rate"},
        {"hud_crosshairnames", &HudLayouts::crosshairNames, "0 -8 0.03125 0.03125 1 1 1 1 2 1",
         "the name of the player under the crosshair"},
        {"hud_following", &HudLayouts::following, "0 12 0.03125 0.03125 1 1 1 1 2 1",
         "the name of the player you follow"},
        {"hud_warmup", &HudLayouts::warmup, "0 10 0.03125 0.03125 1 1 0 1 2 1", "the warm-up hint"},
        {"hud_scoreboard_score", &HudLayouts::scoreboardScore, "-10 8 0.0625 0.0625 0 1 1 1 1 1",
         "the scoreboard's scores"},
        {"hud_scoreboard_name", &HudLayouts::scoreboardName, "-9 8 0.0625 0.0625 0 1 1 1 0 1",
         "the scoreboard's names"},
        {"hud_scoreboard_ping", &HudLayouts::scoreboardPing, "10 8 0.0625 0.0625 0 1 1 1 1 1",
         "the scoreboard's pings"},
        {"hud_scoreboard_time", &HudLayouts::scoreboardTime, "15 8 0.0625 0.0625 0 1 1 1 1 1",
         "the scoreboard's times"},
        {"hud_menu", &HudLayouts::menu, "-24 8 0.04 0.04 1 1 1 1 0 1", "the menu"},
        {"hud_bigmsg", &HudLayouts::bigMessage, "0 2 0.0625 0.0625 0 1 0 1 2 1", "big messages"},
        {"hud_fragged", &HudLayouts::fragged, "0 -4 0.045 0.045 1 0.45 0.45 0 2 1",
         "who fragged you"},
        {"hud_netgraph", &HudLayouts::netGraph, "24.5 -17.5 0.04 0.04 0.7 0.7 0.7 1 1 1",
         "the net graph (cl_netgraph): the ping, and a column for each frame above it"},
        {"hud_hitmarker", &HudLayouts::hitMarker, "0 0 0.025 0.0333 1 1 0.3 1 2 1",
         "the hit marker around the crosshair (x y its centre, sx sy its size)"},
        {"hud_damageflash", &HudLayouts::damageFlash, "0 0 0.12 0.16 1 0 0 1 2 1",
         "the flash at the screen's edges when you are hurt (sx sy the width of its bands)"},
        {"hud_fragmsg", &HudLayouts::fragMessage, "0 7.5 0.06 0.06 1 1 1 1 2 1",
         "the message of your frag and your place"},
        {"hud_killfeed", &HudLayouts::killFeed, "32.5 24 0.03 0.03 1 1 1 1 1 1", "the kill feed"},
        {"hud_respawn", &HudLayouts::respawnHint, "0 -10 0.04 0.04 1 1 0 1 2 1",
         "the respawn countdown while you are dead"},
        {"hud_matchsummary", &HudLayouts::matchSummary, "0 8 0.045 0.045 1 0.85 0.3 1 2 1",
         "the end-of-match screen: the winner, and the final table under it"},
    };
    return variables;
}

// Each member named in the table gets its default text parsed over a plain HudLayout, so a member
// the table does not list keeps its own initial value.
HudLayouts::HudLayouts() {
    for (const HudVariable& variable : hudVariables())
        this->*variable.layout = parseHudLayout(variable.defaultText, HudLayout{});
}

HudLayout defaultHudLayout(std::string_view name) {
    for (const HudVariable& variable : hudVariables())
        if (name == variable.name) return parseHudLayout(variable.defaultText, HudLayout{});
    // An unknown name gets a default-constructed layout, not an error.
    return HudLayout{};
}

}  // namespace va
