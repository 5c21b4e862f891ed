/*
 * Records what the network did in each of the last kFrames client frames in a ring, along with
 * running totals. beginFrame must run once a frame, before the event calls, because it clears the
 * slot they then mark. netColumnOf reduces a frame to one column, and frame reads the ring
 * backwards from the newest. restart makes the next snapshot start a fresh sequence without being
 * measured.
 */
#include "client/net_stats.h"

#include <algorithm>

namespace va {

// Gaps beyond this many frames are a new count (a map change, a server restart), not losses.
constexpr uint32_t kMaxCountedGap = 1000;

// One column per frame, by precedence: a frame with losses shows as lost even if it was also late
// or extrapolated.
NetColumn netColumnOf(const NetFrame& frame) {
    if (frame.lost > 0) return NetColumn::Lost;
    if (frame.late) return NetColumn::Late;
    if (frame.held) return NetColumn::Held;
    if (frame.extrapolated) return NetColumn::Extrapolated;
    if (frame.snapshots > 0) return NetColumn::Snapshot;
    return NetColumn::Quiet;
}

void NetStats::beginFrame() {
    m_newest = (m_newest + 1) % kFrames;
    m_frames[m_newest] = NetFrame{};
    m_count = std::min(m_count + 1, kFrames);
    ++m_totals.frames;
}

void NetStats::snapshotArrived(uint32_t gameseq, uint32_t nowMs, uint32_t frameIntervalMs) {
    NetFrame& frame = current();
    frame.snapshots = uint8_t(std::min(frame.snapshots + 1, 255));
    ++m_totals.snapshots;
    if (m_started) {
        // Unsigned, so a sequence that went backwards gives a huge gap and counts no losses. For
        // example, going from 10 to 13 gives a gap of 3 and 2 lost.
        const uint32_t gap = gameseq - m_lastGameseq;
        if (gap > 1 && gap < kMaxCountedGap) {
            frame.lost = uint8_t(std::min<uint32_t>(frame.lost + gap - 1, 255));
            m_totals.lost += gap - 1;
        }
        // Due one server frame after the one before, or one frame for each lost in between.
        const uint32_t due = m_lastArrival + frameIntervalMs * std::clamp<uint32_t>(gap, 1, 16);
        // Late means more than half an interval past due. With 50 ms intervals and due at 1000,
        // arriving at 1026 is late, but arriving at 1025 is not.
        if (int32_t(nowMs - due) > int32_t(frameIntervalMs / 2) && !frame.late) {
            frame.late = true;
            ++m_totals.late;
        }
    }
    m_started = true;
    m_lastGameseq = gameseq;
    m_lastArrival = nowMs;
}

void NetStats::corrected(float length) {
    NetFrame& frame = current();
    frame.correction = std::max(frame.correction, length);
    ++m_totals.corrections;
    m_totals.worstCorrection = std::max(m_totals.worstCorrection, length);
}

void NetStats::extrapolated() {
    if (current().extrapolated) return;
    current().extrapolated = true;
    ++m_totals.extrapolated;
}

void NetStats::held() {
    if (current().held) return;
    current().held = true;
    ++m_totals.held;
}

void NetStats::restart() { m_started = false; }

const NetFrame& NetStats::frame(size_t back) const {
    // back 0 is the newest frame, and back % kFrames keeps the index inside the ring.
    return m_frames[(m_newest + kFrames - back % kFrames) % kFrames];
}

}  // namespace va
