// The net graph: what the link did in each of the latest frames, one column per frame with the
// newest at the right, over a line with the ping. Placed by hud_netgraph: x and y place the ping
// line as any HUD text; the columns stand on it, kNetGraphWidth glyph units wide and
// kNetGraphHeight high, aligned as the text is.
#pragma once

#include "render/color.h"
#include "render/font_set.h"
#include "render/hud_layout.h"

#include <cstdint>
#include <vector>

namespace va {

enum class NetColumn : uint8_t {
    Quiet,         // nothing came: the frame fell between two snapshots
    Snapshot,      // a snapshot came in time
    Late,          // a snapshot came late
    Lost,          // snapshots before the one that came were lost
    Extrapolated,  // past the newest snapshot: others drawn on along their motion
    Held,          // further past it: others stood still
};

struct NetColumnLook {
    Color3 color;
    float height;  // of the graph's height, 0 to 1
};
NetColumnLook netColumnLook(NetColumn kind);

struct NetGraphView {
    bool shown = false;
    std::vector<NetColumn> columns;  // oldest first; the newest kNetGraphColumns are drawn
    int pingMs = -1;                 // negative: not known
};

constexpr size_t kNetGraphColumns = 128;
constexpr float kNetGraphWidth = 8.0f, kNetGraphHeight = 2.5f;
// Glyph units between the ping line's baseline and the columns' foot.
constexpr float kNetGraphRise = 1.3f;

void drawNetGraph(FontSet& fonts, const HudLayout& layout, const NetGraphView& view);

}  // namespace va
