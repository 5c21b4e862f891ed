// Rate limits: a token bucket, and a table of them per source address. The master server and
// the game server both limit what strangers make them do with these (a bucket per address and
// one for everybody), and the game server also what one address may make the players see. The
// table of addresses is capped, so a flood from many addresses cannot grow it without bound:
// addresses whose bucket has refilled carry no state worth keeping and go first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace va {

// perSecond tokens come back each second, up to burst; a message takes one. Tokens are counted
// in sixty-millionths, so whole rates a second and rates such as one every ten seconds or one a
// minute come out exact to the millisecond.
class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double perSecond, double burst, uint32_t now);

    bool take(uint32_t now);
    // True when a token is there now (none is taken).
    bool ready(uint32_t now) const;
    // True when the bucket is back at its burst (it remembers nothing).
    bool full(uint32_t now) const;
    // The milliseconds until a token is there; 0 when one is there now.
    uint32_t waitMs(uint32_t now) const;

private:
    uint64_t refilled(uint32_t now) const;

    uint64_t m_perMs = 0, m_burst = 0, m_tokens = 0;  // in sixty-millionths of a token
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
    // True when the address has a token now; it takes none and makes no record, so asking for
    // addresses that are then refused elsewhere costs the table nothing.
    bool allows(uint32_t address, uint32_t now) const;
    // The milliseconds until the address has a token; 0 when it has one now.
    uint32_t waitMs(uint32_t address, uint32_t now) const;
    // The address starts again with a full bucket.
    void forget(uint32_t address) { m_buckets.erase(address); }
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
