// Unpredictable numbers from the kernel, for values a stranger must not guess (connection
// numbers). Not for the game's own random numbers, which are reproducible on purpose.
#pragma once

#include <cstdint>

namespace va {

// A 32-bit number from the kernel's random source; if that is unavailable, a mix of the clock
// and the process's addresses, which is still unknown to anyone off the machine.
uint32_t secureRandom32();

}  // namespace va
