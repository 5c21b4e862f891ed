// The link model's statistics on seeded runs, and the relay's arguments.
#include "netsim/link_model.h"
#include "netsim/settings_args.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace va::netsim {
namespace {

// Figures gathered by run() over one run: the shares are percentages, the delays are milliseconds
// from a send to its first copy's arrival, and meanBurst is the mean length of an unbroken run of
// lost datagrams.
struct RunFigures {
    double lostShare = 0, duplicatedShare = 0, overtakenShare = 0, meanDelay = 0;
    // Starting minDelay at the largest uint32_t lets the first arrival's delay replace it through
    // std::min.
    uint32_t minDelay = ~0u, maxDelay = 0;
    double meanBurst = 0;
};

// 100,000 datagrams sent 4 ms apart (the client's inputs are 8 ms apart).
RunFigures run(const LinkSettings& settings, uint64_t seed = 7) {
    // The seed defaults to a fixed 7, so every statistical bound below is checked against the same
    // deliveries on each run.
    LinkModel link(settings, seed);
    RunFigures f;
    constexpr uint32_t kCount = 100000;
    uint64_t arrived = 0, duplicated = 0, overtaken = 0, delaySum = 0, bursts = 0, inBurst = 0;
    uint32_t previousArrival = 0;
    bool lastLost = false;
    for (uint32_t i = 0; i < kCount; ++i) {
        const uint32_t now = 4 * i;
        const Delivery d = link.send(now);
        // A delivery with no copies is a loss; bursts grows only on the first loss of a run, so
        // three losses in a row add 3 to inBurst and 1 to bursts.
        if (d.copies == 0) {
            ++inBurst;
            bursts += !lastLost;
            lastLost = true;
            continue;
        }
        lastLost = false;
        ++arrived;
        duplicated += d.copies == 2;
        // Only the first copy is measured, so a duplicate's second copy changes neither the delay
        // figures nor the order check.
        const uint32_t delay = d.atMs[0] - now;
        delaySum += delay;
        f.minDelay = std::min(f.minDelay, delay);
        f.maxDelay = std::max(f.maxDelay, delay);
        // previousArrival is left alone by losses, so the order check compares each arrival with
        // the last datagram that did arrive.
        overtaken += d.atMs[0] < previousArrival;  // it overtook the one sent before it
        previousArrival = d.atMs[0];
    }
    // Losses are a share of all 100,000 sent; the duplicate and overtake shares and the mean delay
    // are taken over arrivals only.
    f.lostShare = 100.0 * double(kCount - arrived) / kCount;
    f.duplicatedShare = 100.0 * double(duplicated) / double(arrived);
    f.overtakenShare = 100.0 * double(overtaken) / double(arrived);
    f.meanDelay = double(delaySum) / double(arrived);
    // With no losses bursts stays 0 and meanBurst is left 0 instead of dividing.
    f.meanBurst = bursts ? double(inBurst) / double(bursts) : 0;
    return f;
}

TEST(LinkModel, SeededRunsMeetTheirSettings) {
    LinkSettings loss;
    loss.delayMs = 60;
    loss.jitterMs = 10;
    loss.lossPercent = 2;
    const RunFigures lossy = run(loss);
    // 2 % of 100,000 is about 2,000 losses; the tolerance of 0.2 points accepts 1,800 to 2,200.
    EXPECT_NEAR(lossy.lostShare, 2.0, 0.2);
    // Held in order as a queue holds them, a datagram waits for the one before: the mean is a
    // little above the delay.
    EXPECT_GT(lossy.meanDelay, 60.0);
    EXPECT_LT(lossy.meanDelay, 63.0);
    EXPECT_GE(lossy.minDelay, 50u);
    EXPECT_LE(lossy.maxDelay, 70u);
    EXPECT_EQ(lossy.overtakenShare, 0.0);  // jitter alone keeps the order

    LinkSettings messy = loss;
    messy.lossPercent = 0;
    messy.duplicatePercent = 1;
    messy.reorderPercent = 1;
    messy.reorderMs = 30;
    const RunFigures reordered = run(messy);
    EXPECT_EQ(reordered.lostShare, 0.0);
    EXPECT_NEAR(reordered.duplicatedShare, 1.0, 0.15);
    // Counted once per held-back datagram: the next one sent overtakes it.
    EXPECT_NEAR(reordered.overtakenShare, 1.0, 0.2);
    // A held-back datagram may be late by delay, jitter and reorderMs together: 60 + 10 + 30 = 100
    // ms.
    EXPECT_LE(reordered.maxDelay, 60u + 10 + 30);

    LinkSettings bursty;
    bursty.burstPercent = 1;
    bursty.burstLength = 5;
    const RunFigures bursts = run(bursty);
    EXPECT_NEAR(bursts.meanBurst, 5.0, 0.5);
    // 100 * 5 / 104 is about 4.81 %, and the tolerance of 1 point accepts 3.81 to 5.81 %.
    EXPECT_NEAR(bursts.lostShare, 100.0 * 5 / (100 + 5 - 1), 1.0);  // bursts of 5, one in ~104
}

TEST(LinkModel, TheSameSeedGivesTheSameDeliveriesAnotherSeedOthers) {
    LinkSettings settings;
    settings.delayMs = 100;
    settings.jitterMs = 40;
    settings.lossPercent = 5;
    settings.duplicatePercent = 1;
    settings.reorderPercent = 1;
    // a and b share seed 42, so they must agree at every step; c differs only in its seed.
    LinkModel a(settings, 42), b(settings, 42), c(settings, 43);
    int differences = 0;
    // Sending every 3 ms from 0 to 4998 makes 1,667 sends; more than 100 of them must differ from
    // seed 43.
    for (uint32_t now = 0; now < 5000; now += 3) {
        const Delivery da = a.send(now), db = b.send(now), dc = c.send(now);
        ASSERT_EQ(da.copies, db.copies);
        ASSERT_EQ(da.atMs[0], db.atMs[0]);
        ASSERT_EQ(da.atMs[1], db.atMs[1]);
        differences += da.copies != dc.copies || da.atMs[0] != dc.atMs[0];
    }
    EXPECT_GT(differences, 100);
}

TEST(LinkModel, NothingGetsThroughInAnOutage) {
    LinkSettings settings;
    settings.delayMs = 10;
    // An outage at 1000 ms lasting 500 ms: the cases expect sends at 1000 and 1499 to be lost and
    // 1500 to get through again.
    settings.outages = {{1000, 500}};
    LinkModel link(settings, 1);
    const struct {
        uint32_t now;
        bool down;
        int copies;
    } cases[] = {{999, false, 1},  {1000, false, 0}, {1499, false, 0},
                 {1500, false, 1}, {1600, true, 0},  {1700, false, 1}};
    // The second argument marks the link down by hand, so the send at 1600, outside the outage, is
    // lost as well.
    for (const auto& c : cases) EXPECT_EQ(link.send(c.now, c.down).copies, c.copies) << c.now;
    // inOutage counts the two sends inside the outage and the one made while down, 3 in all.
    EXPECT_EQ(link.counts().inOutage, 3u);
}

TEST(RelayArguments, LinkSettingsGoToOneOrBothDirections) {
    RelaySettings s;
    std::string error;
    // A plain name such as delay sets both directions, while an up_ or down_ prefix sets one;
    // outage_at and outage_ms are read back from up for the start and from down for the length, so
    // the outage reaches both.
    ASSERT_TRUE(parseRelayArguments({"listen", "15060", "target", "127.0.0.1:15050", "delay", "60",
                                     "down_jitter", "10", "up_loss", "2.5", "outage_ms", "3000",
                                     "outage_at", "20000", "seed", "9"},
                                    s, error))
        << error;
    EXPECT_EQ(s.listenPort, 15060);
    EXPECT_EQ(s.target, "127.0.0.1:15050");
    EXPECT_EQ(s.up.delayMs, 60u);
    EXPECT_EQ(s.down.delayMs, 60u);
    EXPECT_EQ(s.up.jitterMs, 0u);
    EXPECT_EQ(s.down.jitterMs, 10u);
    EXPECT_EQ(s.up.lossPercent, 2.5);
    EXPECT_EQ(s.down.lossPercent, 0.0);
    ASSERT_EQ(s.up.outages.size(), 1u);
    EXPECT_EQ(s.up.outages[0].startMs, 20000u);
    EXPECT_EQ(s.down.outages[0].durationMs, 3000u);
    EXPECT_EQ(s.seed, 9u);
}

TEST(RelayArguments, BadArgumentsAreRefusedWithTheirReason) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"delay", "60"}, "target <host:port> is needed"},
        {{"target", "h:1", "loss", "101"}, "loss must be from"},
        {{"target", "h:1", "jitter", "-1"}, "jitter: '-1' is not a number of 0 or more"},
        {{"target", "h:1", "delay", "6x"}, "delay: '6x' is not a number"},
        {{"target", "h:1", "colour", "1"}, "unknown or out of range: colour 1"},
        {{"target", "h:1", "listen", "70000"}, "unknown or out of range: listen 70000"},
        {{"target", "h:1", "delay"}, "'delay' has no value"},
        {{"target", "h:1", "up_burst_length", "0.5"}, "up_burst_length must be from"},
        // Beyond what a 32-bit millisecond clock or a 64-bit seed holds.
        {{"target", "h:1", "outage_at", "3.9e116"}, "unknown or out of range: outage_at 3.9e116"},
        {{"target", "h:1", "outage_ms", "4294967296"}, "unknown or out of range: outage_ms"},
        {{"target", "h:1", "seed", "1e20"}, "unknown or out of range: seed 1e20"},
    };
    for (const auto& c : cases) {
        RelaySettings s;
        std::string error;
        // A fresh RelaySettings and error string for each case keeps one case's partial parse out
        // of the next.
        EXPECT_FALSE(parseRelayArguments(c.args, s, error)) << c.error;
        // rfind(prefix, 0) is 0 only when the error begins with the expected text, so only the
        // leading reason has to match.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace va::netsim
