#include "platform/clock.h"

#include <atomic>
#include <ctime>

namespace va {
namespace {

uint64_t monotonicNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

std::atomic<uint32_t (*)()> g_source{nullptr};

}  // namespace

void setMillisSource(uint32_t (*source)()) { g_source.store(source); }

uint32_t nowMillis() {
    if (const auto source = g_source.load(std::memory_order_relaxed)) return source();
    // Read from the client's main thread and from its per-frame worker.
    static const uint64_t start = monotonicNanos();
    static std::atomic<uint64_t> largest{0};
    const uint64_t reading = (monotonicNanos() - start) / 1000000u;
    uint64_t seen = largest.load(std::memory_order_relaxed);
    while (reading > seen && !largest.compare_exchange_weak(seen, reading)) {
    }
    // The "never backwards" rule is kept on the 64-bit count, so the 32-bit reading wraps after
    // 49.7 days like any millisecond tick (differences stay right) instead of freezing.
    return uint32_t(reading > seen ? reading : seen);
}

}  // namespace va
