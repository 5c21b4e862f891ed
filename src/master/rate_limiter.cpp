/*
 * Token buckets that refill with elapsed milliseconds, and a per-address table of them that evicts
 * full buckets at its cap.
 */
#include "master/rate_limiter.h"

#include <algorithm>

namespace va {

namespace {

double refilled(double tokens, double perSecond, double burst, uint32_t since, uint32_t now) {
    const uint32_t elapsed = now - since;  // the clock never runs backwards
    // For example, 2 tokens at 4 per second after 250 ms gives 3, capped at burst.
    return std::min(burst, tokens + perSecond * double(elapsed) / 1000.0);
}

}  // namespace

bool TokenBucket::take(uint32_t now) {
    m_tokens = refilled(m_tokens, m_perSecond, m_burst, m_updated, now);
    // Moves even when the take fails, so the same refill is never added twice.
    m_updated = now;
    if (m_tokens < 1.0) return false;
    m_tokens -= 1.0;
    return true;
}

bool TokenBucket::full(uint32_t now) const {
    return refilled(m_tokens, m_perSecond, m_burst, m_updated, now) >= m_burst;
}

bool AddressRateLimiter::allow(uint32_t address, uint32_t now) {
    auto it = m_buckets.find(address);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_maxAddresses) forgetRefilled(now);
        if (m_buckets.size() >= m_maxAddresses) return false;
        it = m_buckets.emplace(address, TokenBucket(m_perSecond, m_burst, now)).first;
    }
    return it->second.take(now);
}

void AddressRateLimiter::forgetRefilled(uint32_t now) {
    // Sweeps at most once per 100 ms, so a flood of new addresses doesn't rescan the table each
    // time.
    if (m_swept && now - m_lastSweep < 100) return;
    m_swept = true;
    m_lastSweep = now;
    std::erase_if(m_buckets, [now](const auto& entry) { return entry.second.full(now); });
}

}  // namespace va
