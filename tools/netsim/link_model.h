// What one direction of a network link does to the datagrams sent over it: a delay that varies
// by a jitter, losses alone and in bursts, duplicates, datagrams held back so that later ones
// overtake them, and outages in which nothing gets through. Every decision comes from a seeded
// generator of our own: the same seed and the same sending times give the same deliveries on
// every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace va::netsim {

// Milliseconds from the link's start.
struct Outage {
    uint32_t startMs = 0, durationMs = 0;
};

struct LinkSettings {
    uint32_t delayMs = 0;   // one way
    uint32_t jitterMs = 0;  // each datagram's delay is off by up to this much either way
    double lossPercent = 0;
    // Chance per datagram that a burst of losses starts with it; a burst goes on with each next
    // datagram with the chance that makes its mean length burstLength datagrams.
    double burstPercent = 0;
    double burstLength = 1;
    double duplicatePercent = 0;  // the copy arrives a little after the datagram
    // Held back reorderMs more than its delay (others sent after it arrive first); without it the
    // link keeps the order in which datagrams were sent, as a queue does, jitter or not.
    double reorderPercent = 0;
    uint32_t reorderMs = 20;
    std::vector<Outage> outages;
};

// A small deterministic generator (splitmix64): std's distributions differ between libraries.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : m_state(seed) {}
    uint64_t next();
    double unit();                               // [0, 1)
    bool chance(double percent);                 // true in percent of calls
    int32_t between(int32_t low, int32_t high);  // [low, high]

private:
    uint64_t m_state;
};

// The copies of one datagram that arrive, with their arrival times; none when it was lost.
struct Delivery {
    int copies = 0;
    uint32_t atMs[2] = {0, 0};
};

struct LinkCounts {
    uint64_t sent = 0, lost = 0, duplicated = 0, reordered = 0, inOutage = 0;
};

class LinkModel {
public:
    LinkModel(const LinkSettings& settings, uint64_t seed);
    // A datagram sent at nowMs (never earlier than the one before); down: an outage the caller
    // declares (the relay's switch), on top of the scheduled ones.
    Delivery send(uint32_t nowMs, bool down = false);
    const LinkCounts& counts() const { return m_counts; }
    const LinkSettings& settings() const { return m_settings; }

private:
    bool lost(uint32_t nowMs, bool down);
    bool inOutage(uint32_t nowMs) const;

    LinkSettings m_settings;
    SeededRandom m_random;
    LinkCounts m_counts;
    uint32_t m_lastArrival = 0;  // the queue's order: no datagram overtakes the one before
    bool m_inBurst = false;
};

}  // namespace va::netsim
