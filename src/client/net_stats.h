// What the link did in each of the latest frames: snapshots that arrived, late or after lost
// ones, frames drawn with no newer snapshot to move towards, and how far the prediction had to
// correct the own ball. The net graph draws the frames; measurements read the totals.
#pragma once

#include "render/net_graph.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace va {

struct NetFrame {
    uint8_t snapshots = 0;      // applied in this frame
    uint8_t lost = 0;           // snapshots the server sent before them that never came
    bool late = false;          // one came more than half a server frame after it was due
    bool extrapolated = false;  // past the newest snapshot: others go on along their motion
    bool held = false;          // further past it: others stand where they were drawn
    float correction = 0;       // the longest prediction correction applied, in world units
};

struct NetTotals {
    uint64_t frames = 0, snapshots = 0, lost = 0, late = 0, extrapolated = 0, held = 0;
    uint64_t corrections = 0;
    float worstCorrection = 0;
};

// The net graph's column for a frame: what matters most to a player first (losses, then lateness,
// then others standing still or drawn on, then a snapshot in time).
NetColumn netColumnOf(const NetFrame& frame);

class NetStats {
public:
    static constexpr size_t kFrames = 128;

    void beginFrame();
    // A snapshot applied at nowMs, numbered by the server's frame count.
    void snapshotArrived(uint32_t gameseq, uint32_t nowMs, uint32_t frameIntervalMs);
    void corrected(float length);
    void extrapolated();
    void held();
    // Leaving a game: the next snapshot starts a new count.
    void restart();

    size_t frameCount() const { return m_count; }
    // 0: this frame, 1 the one before, ... up to frameCount() - 1.
    const NetFrame& frame(size_t back) const;
    const NetTotals& totals() const { return m_totals; }

private:
    NetFrame& current() { return m_frames[m_newest]; }

    std::array<NetFrame, kFrames> m_frames{};
    size_t m_newest = 0, m_count = 0;
    NetTotals m_totals;
    bool m_started = false;  // a snapshot came since the game started
    uint32_t m_lastGameseq = 0, m_lastArrival = 0;
};

}  // namespace va
