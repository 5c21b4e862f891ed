// Rate limits for datagrams from strangers: a token bucket per source address and one for
// everybody. The table of addresses is capped, so a flood from many addresses cannot grow it
// without bound: addresses whose bucket has refilled carry no state worth keeping and go first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace va {

// perSecond tokens come back each second, up to burst; a message takes one.
class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double perSecond, double burst, uint32_t now)
        : m_perSecond(perSecond), m_burst(burst), m_tokens(burst), m_updated(now) {}

    bool take(uint32_t now);
    // True when the bucket is back at its burst (it remembers nothing).
    bool full(uint32_t now) const;

private:
    double m_perSecond = 0, m_burst = 0, m_tokens = 0;
    uint32_t m_updated = 0;
};

class AddressRateLimiter {
public:
    AddressRateLimiter(double perSecond, double burst, size_t maxAddresses)
        : m_perSecond(perSecond), m_burst(burst), m_maxAddresses(maxAddresses) {}

    // Takes a token from the address's bucket; false when it is empty, or when the table is
    // full of addresses that are all still limited (the table is swept at most every 100 ms,
    // so a flood from new addresses costs no more than a lookup each).
    bool allow(uint32_t address, uint32_t now);
    size_t trackedAddresses() const { return m_buckets.size(); }

private:
    void forgetRefilled(uint32_t now);

    double m_perSecond, m_burst;
    size_t m_maxAddresses;
    std::unordered_map<uint32_t, TokenBucket> m_buckets;
    uint32_t m_lastSweep = 0;
    bool m_swept = false;
};

}  // namespace va
