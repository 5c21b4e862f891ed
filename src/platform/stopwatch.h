// A stopwatch on the process-wide millisecond clock: the server's frame, heartbeat and game
// clocks and the client's frame, input and demo clocks.
#pragma once

#include "platform/clock.h"

#include <cstdint>

namespace va {

class Stopwatch {
public:
    // Running, reading `elapsed` now.
    void start(uint32_t elapsed = 0) {
        m_running = 1;
        m_start = nowMillis() - elapsed;
    }
    void stop() {
        m_stored = elapsed();
        m_running = 0;
    }
    uint32_t elapsed() const { return m_running > 0 ? nowMillis() - m_start : m_stored; }
    bool running() const { return m_running > 0; }

private:
    int32_t m_running = 0;
    uint32_t m_stored = 0;
    uint32_t m_start = 0;
};

}  // namespace va
