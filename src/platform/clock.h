// The process-wide millisecond clock shared by the server's stopwatches, the transport and the
// client's frame loop.
#pragma once

#include <cstdint>

namespace va {

// Unsigned 32-bit milliseconds since the clock's first use, from the monotonic counter,
// truncated downward. It never moves backwards: a reading below the largest one returned so far
// returns that largest one.
uint32_t nowMillis();

// A program stepped on simulated time (a test running the server in its own process) reads the
// clock from source while one is set; nullptr returns to the monotonic counter.
void setMillisSource(uint32_t (*source)());

}  // namespace va
