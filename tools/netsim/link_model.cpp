/*
 * Simulates one link direction per datagram through send(). Each call draws its random values from
 * SeededRandom, decides the loss through lost() from outages, random loss and bursts, and then
 * sets the arrival time. Arrivals that are not reordered never precede the previous one, which
 * m_lastArrival enforces. A duplicate copy may follow the arrival. m_counts accumulates across
 * calls.
 */
#include "netsim/link_model.h"

#include <algorithm>

namespace va::netsim {

uint64_t SeededRandom::next() {
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The top 53 bits are scaled by 2^-53, giving an exactly representable double in [0, 1).
double SeededRandom::unit() { return double(next() >> 11) * 0x1.0p-53; }

// A percent of zero or less returns false without drawing. At 100, unit() * 100 is always below
// 100.
bool SeededRandom::chance(double percent) { return percent > 0 && unit() * 100.0 < percent; }

int32_t SeededRandom::between(int32_t low, int32_t high) {
    if (high <= low) return low;
    // The span is computed in 64 bits, so the full int32 range fits. between(-5, 5) gives span 11,
    // so next() % 11 in 0..10 maps to -5..5.
    const uint64_t span = uint64_t(int64_t(high) - low) + 1;
    return int32_t(low + int64_t(next() % span));
}

LinkModel::LinkModel(const LinkSettings& settings, uint64_t seed)
    : m_settings(settings), m_random(seed) {}

bool LinkModel::inOutage(uint32_t nowMs) const {
    return std::any_of(m_settings.outages.begin(), m_settings.outages.end(), [&](const Outage& o) {
        // The outage covers [start, start + duration). The subtraction cannot wrap because of the
        // guard before it.
        return nowMs >= o.startMs && nowMs - o.startMs < o.durationMs;
    });
}

// Every draw is made whatever the outcome, so that one setting does not shift the others'
// decisions for the same seed.
bool LinkModel::lost(uint32_t nowMs, bool down) {
    const bool randomLoss = m_random.chance(m_settings.lossPercent);
    // The chance of continuing is 1 - 1/L, which makes the mean burst length L. For L = 4 the
    // chance is 75%.
    const double goOn =
        m_settings.burstLength > 1 ? 100.0 * (1.0 - 1.0 / m_settings.burstLength) : 0;
    const bool burstGoesOn = m_random.chance(goOn);
    const bool burstStarts = m_random.chance(m_settings.burstPercent);
    m_inBurst = (m_inBurst && burstGoesOn) || burstStarts;
    if (down || inOutage(nowMs)) {
        // An outage loss is counted here and also as lost by send.
        ++m_counts.inOutage;
        return true;
    }
    return randomLoss || m_inBurst;
}

Delivery LinkModel::send(uint32_t nowMs, bool down) {
    ++m_counts.sent;
    const int32_t jitter = int32_t(m_settings.jitterMs);
    const int32_t offset = m_random.between(-jitter, jitter);
    const bool reordered = m_random.chance(m_settings.reorderPercent);
    const bool duplicated = m_random.chance(m_settings.duplicatePercent);
    const int32_t copyGap = m_random.between(1, std::max(jitter, 1));
    Delivery delivery;
    if (lost(nowMs, down)) {
        ++m_counts.lost;
        return delivery;
    }
    // When jitter outweighs the delay, the delay is clamped to zero. A delay of 10 with an offset
    // of -15 gives 0.
    const int64_t delay = std::max<int64_t>(0, int64_t(m_settings.delayMs) + offset);
    uint32_t arrival = nowMs + uint32_t(delay);
    if (reordered) {
        ++m_counts.reordered;
        arrival += m_settings.reorderMs;
    } else {
        // Suppose a datagram sent at 100 arrived at 150. One sent at 105 with delay 30 would
        // arrive at 135, so it is raised to 150. Reordered datagrams skip this step and do not
        // move m_lastArrival.
        arrival = std::max(arrival, m_lastArrival);
        m_lastArrival = arrival;
    }
    delivery.copies = 1;
    delivery.atMs[0] = arrival;
    if (duplicated) {
        ++m_counts.duplicated;
        delivery.copies = 2;
        // The copy arrives 1 to max(jitter, 1) ms later, so it comes 1 ms later when there is no
        // jitter.
        delivery.atMs[1] = arrival + uint32_t(copyGap);
    }
    return delivery;
}

}  // namespace va::netsim
