// A stopwatch on the process-wide millisecond clock: the server's frame, heartbeat and game
// clocks and the client's frame, input and demo clocks.
#pragma once

#include "platform/clock.h"

#include <cstdint>

namespace va {

class Stopwatch {
public:
    // Restarts so that it reads `elapsed` now.
    void start(uint32_t elapsed = 0) { m_start = nowMillis() - elapsed; }
    uint32_t elapsed() const { return nowMillis() - m_start; }

private:
    uint32_t m_start = nowMillis();
};

}  // namespace va
