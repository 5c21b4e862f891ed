// The rate limits of the master and the game server, on a clock the tests move by hand.
#include "net/rate_limiter.h"

#include <gtest/gtest.h>

namespace va::test {
namespace {

TEST(RateLimits, ABucketGivesItsBurstThenRefillsOverTime) {
    TokenBucket bucket(2, 3, 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bucket.take(0));
    EXPECT_FALSE(bucket.take(0));
    EXPECT_FALSE(bucket.take(499));
    EXPECT_TRUE(bucket.take(500));  // two per second
    EXPECT_FALSE(bucket.full(500));
    EXPECT_TRUE(bucket.full(2000));
}

TEST(RateLimits, AddressesAreLimitedApartAndTheirTableIsCapped) {
    AddressRateLimiter limiter(1, 2, 2);
    EXPECT_TRUE(limiter.allow(1, 0));
    EXPECT_TRUE(limiter.allow(1, 0));
    EXPECT_FALSE(limiter.allow(1, 0));
    EXPECT_TRUE(limiter.allow(2, 0));  // another address has its own bucket
    // The table is full of limited addresses: a third is refused, not tracked.
    EXPECT_FALSE(limiter.allow(3, 10));
    EXPECT_EQ(limiter.trackedAddresses(), 2u);
    // Once the others have refilled they are forgotten and make room.
    EXPECT_TRUE(limiter.allow(3, 5000));
    EXPECT_EQ(limiter.trackedAddresses(), 1u);
}

TEST(RateLimits, AskingWhetherAnAddressMayTakesNothingAndRecordsNothing) {
    AddressRateLimiter limiter(1, 1, 4);
    EXPECT_TRUE(limiter.allows(1, 0));
    EXPECT_EQ(limiter.trackedAddresses(), 0u);
    EXPECT_TRUE(limiter.allow(1, 0));
    EXPECT_FALSE(limiter.allows(1, 999));
    EXPECT_TRUE(limiter.allows(1, 1000));
    EXPECT_TRUE(limiter.allow(1, 1000));
}

}  // namespace
}  // namespace va::test
