// The rate limits of the master and the game server, on a clock the tests move by hand.
#include "net/rate_limiter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

// How long an address must wait for its next token, exact to the millisecond for rates such as
// one a minute; an address the limiter does not hold has a full bucket.
TEST(RateLimits, AnAddressIsToldHowLongUntilItsNextToken) {
    const struct {
        const char* name;
        double perSecond, burst;
        std::vector<uint32_t> takes;  // each allowed
        uint32_t at, wait;
    } cases[] = {
        {"untouched", 1, 2, {}, 5, 0},
        {"a burst below one never holds a token", 1, 0.5, {}, 5, UINT32_MAX},
        {"two a second, just taken", 2, 1, {100}, 100, 500},
        {"two a second, nearly back", 2, 1, {100}, 599, 1},
        {"two a second, back", 2, 1, {100}, 600, 0},
        {"one a minute, three taken", 1.0 / 60, 3, {1000, 2000, 3000}, 3001, 57999},
        {"one a minute, a minute after the first", 1.0 / 60, 3, {1000, 2000, 3000}, 61000, 0},
        {"one a minute, then one a minute", 1.0 / 60, 3, {1000, 2000, 3000, 61000}, 61001, 59999},
    };
    for (const auto& c : cases) {
        AddressRateLimiter limiter(c.perSecond, c.burst, 4);
        for (const uint32_t t : c.takes) ASSERT_TRUE(limiter.allow(7, t)) << c.name << " " << t;
        EXPECT_EQ(limiter.waitMs(7, c.at), c.wait) << c.name;
        EXPECT_EQ(limiter.allows(7, c.at), c.wait == 0) << c.name;
    }
}

TEST(RateLimits, AForgottenAddressStartsAgainWithAFullBucket) {
    AddressRateLimiter limiter(1.0 / 60, 2, 4);
    for (const uint32_t address : {1u, 2u}) {
        EXPECT_TRUE(limiter.allow(address, 0));
        EXPECT_TRUE(limiter.allow(address, 0));
    }
    EXPECT_FALSE(limiter.allows(1, 10));
    limiter.forget(1);
    EXPECT_EQ(limiter.trackedAddresses(), 1u);
    EXPECT_TRUE(limiter.allow(1, 10));
    EXPECT_TRUE(limiter.allow(1, 10));
    EXPECT_FALSE(limiter.allows(2, 10));  // the others keep theirs
}

// A high rate over a long quiet time refills to its burst and no further (the tokens must not
// wrap around).
TEST(RateLimits, AHighRateAfterALongQuietTimeRefillsToItsBurst) {
    TokenBucket bucket(1e6, 3, 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bucket.take(0));
    const uint32_t later = 4'000'000'000u;
    EXPECT_TRUE(bucket.full(later));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bucket.take(later));
    EXPECT_FALSE(bucket.take(later));
}

}  // namespace
}  // namespace va::test
