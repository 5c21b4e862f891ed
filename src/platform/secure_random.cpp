/*
 * Draws 32 bits from getrandom; when the call fails or returns fewer bytes, it mixes steady-clock
 * ticks, a stack address and a call counter through the splitmix64 finaliser.
 */
#include "platform/secure_random.h"

#include <sys/random.h>

#include <chrono>
#include <cstdint>

namespace va {
namespace {

// splitmix64's finaliser: spreads every input bit over the result.
uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

uint32_t secureRandom32() {
    uint32_t value = 0;
    if (getrandom(&value, sizeof value, 0) == ssize_t(sizeof value)) return value;
    // The counter makes two calls within one clock tick give different values.
    static uint64_t counter = 0;
    const uint64_t ticks = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return uint32_t(mix(ticks ^ mix(reinterpret_cast<uintptr_t>(&value)) ^ ++counter));
}

}  // namespace va
