/*
 * Checks srand and rand against a fixed sequence for seed 1, checks that reseeding repeats the
 * output, and checks that 100000 values never exceed kRandMax.
 */
#include "game/random.h"

#include <gtest/gtest.h>

namespace va {
namespace {

TEST(Random, FollowsTheLinearCongruentialSequence) {
    srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(rand(), value);
    srand(12345);
    const int first = rand();
    srand(12345);
    EXPECT_EQ(rand(), first);
    for (int i = 0; i < 100000; ++i) ASSERT_LE(rand(), kRandMax);
}

}  // namespace
}  // namespace va
