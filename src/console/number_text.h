// The numeric readings and writings of variable values: C's atof and atoi rules, and the
// default stream formatting of doubles.
#pragma once

#include <string>
#include <string_view>

namespace va {

// Leading white space, then the longest decimal number (sign, digits, point, exponent);
// 0.0 when there is none. Hexadecimal, "inf" and "nan" are not numbers here.
double parseFloatPrefix(std::string_view text);

// Leading white space, optional sign, decimal digits; 0 when there are none. Out-of-range values
// behave as glibc's atoi: clamped to 64 bits, then truncated to int.
int parseIntPrefix(std::string_view text);

// Up to count blank-separated numbers from text, read as a stream would: the first that is
// not a number ends the reading. Returns how many were read; the rest of out is left alone.
// Numbers that are not finite read as 0. Vector values ("1.0 0.3 0.3") are read with it.
int parseNumbers(const char* text, float* out, int count);

// General notation with 6 significant digits and no trailing zeros: 2.0 -> "2", 1/3 -> "0.333333".
std::string formatFloat(double value);

}  // namespace va
