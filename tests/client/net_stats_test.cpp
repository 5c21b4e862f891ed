// What the client records of the link per frame: lost and late snapshots, corrections and frames
// past the newest snapshot, and the net graph's column for each frame.
#include "client/net_stats.h"

#include <gtest/gtest.h>

namespace va::test {
namespace {

TEST(NetStats, GapsInTheServersFrameCountAreLossesAndLateArrivalsAreMarked) {
    // Snapshots of a 33 ms server frame, one client frame each: (gameseq, arrival ms).
    const struct {
        uint32_t gameseq, at;
        int lost;
        bool late;
    } frames[] = {
        {100, 1000, 0, false},  // the first: nothing to compare with
        {101, 1033, 0, false},  // in time
        {102, 1060, 0, false},  // early is never late
        {103, 1110, 0, true},   // 50 ms after the one before: more than half a frame late
        {106, 1210, 2, false},  // two lost between; due three frames after the one before
        {107, 1243, 0, false},  {107, 1250, 0, false},  // a duplicate counts nothing
        {2000, 1283, 0, false},  // a new count (a map change, a restart): no losses
    };
    NetStats stats;
    uint64_t lost = 0, late = 0;
    for (const auto& f : frames) {
        stats.beginFrame();
        stats.snapshotArrived(f.gameseq, f.at, 33);
        EXPECT_EQ(stats.frame(0).lost, f.lost) << f.gameseq;
        EXPECT_EQ(stats.frame(0).late, f.late) << f.gameseq;
        lost += uint64_t(f.lost);
        late += f.late;
    }
    EXPECT_EQ(stats.totals().lost, lost);
    EXPECT_EQ(stats.totals().late, late);
    EXPECT_EQ(stats.totals().snapshots, std::size(frames));
    EXPECT_EQ(stats.frame(3).lost, 2);  // frame(back) counts back from the newest
}

TEST(NetStats, AfterLeavingAGameTheNextSnapshotStartsANewCount) {
    NetStats stats;
    stats.beginFrame();
    stats.snapshotArrived(10, 0, 33);
    stats.restart();
    stats.beginFrame();
    stats.snapshotArrived(50, 5000, 33);
    EXPECT_EQ(stats.totals().lost, 0u);
    EXPECT_FALSE(stats.frame(0).late);
}

TEST(NetStats, TheRingKeepsTheLatestFramesAndCorrectionsTheLongest) {
    NetStats stats;
    for (int i = 0; i < 300; ++i) {
        stats.beginFrame();
        stats.corrected(float(i % 7));
        stats.corrected(1.0f);
    }
    EXPECT_EQ(stats.frameCount(), NetStats::kFrames);
    EXPECT_EQ(stats.frame(0).correction, float(299 % 7));
    EXPECT_EQ(stats.frame(1).correction, float(298 % 7));
    EXPECT_EQ(stats.totals().corrections, 600u);
    EXPECT_EQ(stats.totals().worstCorrection, 6.0f);
    EXPECT_EQ(stats.totals().frames, 300u);
}

TEST(NetStats, AFrameShowsWhatMattersMostToAPlayer) {
    const struct {
        NetFrame frame;
        NetColumn column;
    } cases[] = {
        {{0, 0, false, false, false, 0}, NetColumn::Quiet},
        {{1, 0, false, false, false, 0}, NetColumn::Snapshot},
        {{1, 0, false, true, false, 0}, NetColumn::Extrapolated},
        {{0, 0, false, true, true, 0}, NetColumn::Held},
        {{1, 0, true, false, true, 0}, NetColumn::Late},
        {{1, 3, true, false, false, 0}, NetColumn::Lost},
    };
    for (const auto& c : cases) EXPECT_EQ(netColumnOf(c.frame), c.column) << int(c.column);
}

}  // namespace
}  // namespace va::test
