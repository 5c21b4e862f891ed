/*
 * Polls condition every everyMs milliseconds against a steady-clock deadline, so changes to the
 * wall clock neither shorten nor stretch the wait.
 */
#include "support/wait.h"

#include <chrono>
#include <thread>

namespace va::test {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int everyMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
    }
    return true;
}

}  // namespace va::test
