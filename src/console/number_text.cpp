/*
 * Reads and writes the numbers held as variable text. parseFloatPrefix and parseIntPrefix take the
 * leading number of a text by the atof and atoi rules. formatFloat writes a double with 6
 * significant digits. parseNumbers reads several floats for vector values. None of them keeps
 * state, and the two prefix readers scan the text themselves before any library conversion.
 */
#include "console/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace va {
namespace {

// The six characters the C locale counts as white space.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipSpace(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    return i;
}

size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    return i;
}

}  // namespace

// Example: "  -3.5e2x" skips two blanks, takes the sign, "3", ".5" and "e2", and stops at 'x',
// giving -350. ".5" counts because the fraction has digits.
double parseFloatPrefix(std::string_view text) {
    const size_t start = skipSpace(text);
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t intEnd = skipDigits(text, i);
    size_t end = intEnd;
    bool digits = intEnd > i;
    if (end < text.size() && text[end] == '.') {
        const size_t fracEnd = skipDigits(text, end + 1);
        digits = digits || fracEnd > end + 1;
        end = fracEnd;
    }
    // Neither part had digits, so "-", "." and "e5" all give 0.0 before any exponent is looked at.
    if (!digits) return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t e = end + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        const size_t expEnd = skipDigits(text, e);
        // An exponent without digits is not taken: "1e" and "1e+" read as 1.
        if (expEnd > e) end = expEnd;
    }
    // The prefix is a plain decimal number now, so strtod reads exactly it (and saturates
    // to +-HUGE_VAL like atof).
    const std::string number(text.substr(start, end - start));
    // The copy holds only the scanned decimal prefix, so strtod cannot go on to read hexadecimal,
    // "inf" or "nan".
    return std::strtod(number.c_str(), nullptr);
}

// Example: "99999999999" fits in 64 bits and is 23 * 2^32 + 1215752191, so the low 32 bits give
// 1215752191.
int parseIntPrefix(std::string_view text) {
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate the magnitude, saturating at the 64-bit range as strtol does.
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const uint64_t digit = uint64_t(text[i] - '0');
        // This test keeps magnitude * 10 + digit within limit. Once it fails, the value sticks at
        // limit and the remaining digits are skipped.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            while (i < text.size() && isDigit(text[i])) ++i;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // Negating in unsigned arithmetic gives the two's-complement bits: for "-5", 2^64 - 5, whose
    // low 32 bits read as -5. A saturated positive (2^63 - 1) ends as -1, and a saturated negative
    // (2^63) ends as 0.
    const uint64_t bits = negative ? uint64_t(0) - magnitude : magnitude;
    return int(uint32_t(bits));  // keep the low 32 bits, as the int conversion of atoi does
}

std::string formatFloat(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

// Unlike parseFloatPrefix, strtof also accepts hexadecimal, "inf" and "nan". Example: "1.0 0.3 x
// 2" with count 4 gives 2. "1,2" gives 1, because strtof stops at the comma and the next read
// fails there.
int parseNumbers(const char* text, float* out, int count) {
    int read = 0;
    const char* cursor = text;
    while (read < count) {
        while (std::isspace(static_cast<unsigned char>(*cursor))) ++cursor;
        if (*cursor == '\0') break;
        char* end = nullptr;
        const float value = std::strtof(cursor, &end);
        if (end == cursor) break;
        // Infinities and NaN, including the infinity strtof returns for an overflow such as
        // "1e999", are stored as 0.
        out[read++] = std::isfinite(value) ? value : 0.0f;
        cursor = end;
    }
    return read;
}

}  // namespace va
