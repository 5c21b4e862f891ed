#include "net/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace va {

namespace {

constexpr double kUnit = 1e6;  // millionths of a token

}  // namespace

TokenBucket::TokenBucket(double perSecond, double burst, uint32_t now)
    : m_perMs(uint64_t(std::llround(perSecond * kUnit / 1000.0))),
      m_burst(uint64_t(std::llround(burst * kUnit))), m_tokens(m_burst), m_updated(now) {}

uint64_t TokenBucket::refilled(uint32_t now) const {
    const uint64_t elapsed = now - m_updated;  // the clock never runs backwards
    return std::min(m_burst, m_tokens + m_perMs * elapsed);
}

bool TokenBucket::take(uint32_t now) {
    m_tokens = refilled(now);
    m_updated = now;
    if (m_tokens < uint64_t(kUnit)) return false;
    m_tokens -= uint64_t(kUnit);
    return true;
}

bool TokenBucket::ready(uint32_t now) const { return refilled(now) >= uint64_t(kUnit); }

bool TokenBucket::full(uint32_t now) const { return refilled(now) >= m_burst; }

bool AddressRateLimiter::allow(uint32_t address, uint32_t now) {
    auto it = m_buckets.find(address);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_maxAddresses) forgetRefilled(now);
        if (m_buckets.size() >= m_maxAddresses) return false;
        it = m_buckets.emplace(address, TokenBucket(m_perSecond, m_burst, now)).first;
    }
    return it->second.take(now);
}

bool AddressRateLimiter::allows(uint32_t address, uint32_t now) const {
    auto it = m_buckets.find(address);
    return it == m_buckets.end() ? m_burst >= 1.0 : it->second.ready(now);
}

void AddressRateLimiter::forgetRefilled(uint32_t now) {
    if (m_swept && now - m_lastSweep < 100) return;
    m_swept = true;
    m_lastSweep = now;
    std::erase_if(m_buckets, [now](const auto& entry) { return entry.second.full(now); });
}

}  // namespace va
