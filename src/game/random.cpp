/*
 * A linear congruential generator whose single shared state both rand and srand use.
 */
#include "game/random.h"

namespace va {
namespace {
uint32_t g_state = 1;
}

int rand() {
    g_state = g_state * 214013u + 2531011u;
    return int((g_state >> 16) & 0x7fff);
}

void srand(uint32_t seed) { g_state = seed; }

}  // namespace va
