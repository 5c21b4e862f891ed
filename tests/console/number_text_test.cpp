/*
 * Tests reading leading integers and decimals from text, and formatting floats to six significant
 * digits.
 */
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace va {
namespace {

TEST(NumberText, IntegerReadingFollowsAtoi) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"1.9", 1},
        {"  -12abc", -12},
        {"0x10", 0},
        {"+7", 7},
        {"\t\n 42", 42},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"4294967297", 1},  // glibc: clamp to 64 bits, keep 32
        {"99999999999999999999", -1},
        {"-99999999999999999999", 0},
    };
    // Overflow follows the glibc cases. 4294967297 is 2^32 + 1 and keeps its low 32 bits, giving
    // 1. Twenty nines clamp to the largest 64-bit value, whose low half is all ones, giving -1.
    // The negative clamps to the smallest value, whose low half is 0.
    for (const auto& c : cases)
        EXPECT_EQ(parseIntPrefix(c.text), c.expected) << '"' << c.text << '"';
}

// Hex, inf and nan are not read, and an exponent marker with no digits after it is left off, so
// "1e" and "1e+" read as 1.
TEST(NumberText, FloatReadingTakesTheLongestDecimalPrefix) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0.0},     {"abc", 0.0}, {"1e2x", 100.0}, {" -2.5", -2.5}, {".5", 0.5},
        {"5.", 5.0},   {".", 0.0},   {"1e", 1.0},     {"1e+", 1.0},    {"2E-1", 0.2},
        {"0x10", 0.0}, {"inf", 0.0}, {"nan", 0.0},    {"+3", 3.0},     {"1 2", 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(parseFloatPrefix(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(parseFloatPrefix("1e999"), HUGE_VAL);
}

// Output looks like %g: 1234567 rounds to 1.23457e+06, and exponents below -4 switch to scientific
// form, as 0.00001 does while 0.0001 does not.
TEST(NumberText, FloatFormattingUsesSixSignificantDigits) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.25, "0.25"},
        {1.0, "1"},
        {1.0 / 3.0, "0.333333"},
        {0.3, "0.3"},
        {2.0, "2"},
        {0.0625, "0.0625"},
        {3.5, "3.5"},
        {0.0, "0"},
        {-1.5, "-1.5"},
        {1234567.0, "1.23457e+06"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFloat(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace va
