#include "net/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace va {

namespace {

constexpr uint64_t kUnit = 60'000'000;  // a token; a rate a minute or a second is whole per ms

}  // namespace

TokenBucket::TokenBucket(double perSecond, double burst, uint32_t now)
    : m_perMs(uint64_t(std::llround(perSecond * double(kUnit) / 1000.0))),
      m_burst(uint64_t(std::llround(burst * double(kUnit)))), m_tokens(m_burst), m_updated(now) {}

uint64_t TokenBucket::refilled(uint32_t now) const {
    const uint64_t elapsed = now - m_updated;  // the clock never runs backwards
    if (m_perMs == 0) return m_tokens;
    // Compared before multiplying, so that a high rate over a long quiet time cannot overflow.
    if (elapsed >= (m_burst - m_tokens + m_perMs - 1) / m_perMs) return m_burst;
    return m_tokens + m_perMs * elapsed;
}

bool TokenBucket::take(uint32_t now) {
    m_tokens = refilled(now);
    m_updated = now;
    if (m_tokens < kUnit) return false;
    m_tokens -= kUnit;
    return true;
}

bool TokenBucket::ready(uint32_t now) const { return refilled(now) >= kUnit; }

bool TokenBucket::full(uint32_t now) const { return refilled(now) >= m_burst; }

uint32_t TokenBucket::waitMs(uint32_t now) const {
    const uint64_t tokens = refilled(now);
    if (tokens >= kUnit) return 0;
    if (m_perMs == 0 || m_burst < kUnit) return UINT32_MAX;  // no token ever comes
    return uint32_t(std::min<uint64_t>((kUnit - tokens + m_perMs - 1) / m_perMs, UINT32_MAX));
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

bool AddressRateLimiter::allows(uint32_t address, uint32_t now) const {
    auto it = m_buckets.find(address);
    return it == m_buckets.end() ? m_burst >= 1.0 : it->second.ready(now);
}

uint32_t AddressRateLimiter::waitMs(uint32_t address, uint32_t now) const {
    auto it = m_buckets.find(address);  // an address not in the table has a full bucket
    return it != m_buckets.end() ? it->second.waitMs(now)
                                 : TokenBucket(m_perSecond, m_burst, now).waitMs(now);
}

void AddressRateLimiter::forgetRefilled(uint32_t now) {
    if (m_swept && now - m_lastSweep < 100) return;
    m_swept = true;
    m_lastSweep = now;
    std::erase_if(m_buckets, [now](const auto& entry) { return entry.second.full(now); });
}

}  // namespace va
