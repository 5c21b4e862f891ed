#include "world/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace va {
namespace {

// Recorded games depend on the last bit of both: collision normals divide, knockback multiplies
// by the reciprocal. Where the two differ, each must keep its own answer.
TEST(Vector, EachNormalisationKeepsItsOwnRounding) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vector v, divided, byReciprocal;
    } cases[] = {
        {{3, 4, 5},
         {0.424264073f, 0.565685451f, 0.707106769f},
         {0.424264073f, 0.565685451f, 0.707106829f}},
        {{2, 3, 6},
         {0.285714298f, 0.428571433f, 0.857142866f},
         {0.285714298f, 0.428571463f, 0.857142925f}},
        {{1, 2, 3},
         {0.267261237f, 0.534522474f, 0.801783681f},
         {0.267261237f, 0.534522474f, 0.801783681f}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{1e-30f, 0, 0}, {0, 0, 0}, {0, 0, 0}},  // the squared length underflows to zero
    };
    for (const auto& c : cases) {
        const std::string v =
            std::to_string(c.v.x) + " " + std::to_string(c.v.y) + " " + std::to_string(c.v.z);
        EXPECT_EQ(normalize(c.v), c.divided) << v;
        EXPECT_EQ(normalizeByReciprocal(c.v), c.byReciprocal) << v;
    }
    // A NaN length: dividing spreads it, the reciprocal's check gives the zero vector.
    EXPECT_TRUE(std::isnan(normalize({nan, 0, 0}).y));
    EXPECT_EQ(normalizeByReciprocal({nan, 0, 0}), (Vector{0, 0, 0}));
}

}  // namespace
}  // namespace va
