/*
 * Checks that nowMillis, a 32-bit millisecond count, never decreases over 100,000 reads in a row
 * and advances by at least 30 across a 30 ms sleep.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace va {
namespace {

TEST(Clock, CountsMillisecondsAndNeverGoesBack) {
    const uint32_t start = nowMillis();
    uint32_t last = start;
    for (int i = 0; i < 100000; ++i) {
        const uint32_t now = nowMillis();
        ASSERT_GE(now, last);
        last = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(nowMillis() - start, 30u);
}

}  // namespace
}  // namespace va
