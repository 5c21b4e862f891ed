// The one process-wide random generator. Spawn choice, death sounds, bots, random names and the
// flat map colours draw from it; movement and collision never do, so prediction stays exact.
#pragma once

#include <cstdint>

namespace va {

// state = state * 214013 + 2531011 (mod 2^32); the result is bits 16 to 30 (0 to 32767).
int rand();
void srand(uint32_t seed);  // the initial state is 1

constexpr int kRandMax = 32767;

}  // namespace va
