/*
 * A SIGINT or SIGTERM handler only sets a sig_atomic_t flag, which stopSignalled reads; nothing
 * here ever clears it.
 */
#include "platform/stop_signals.h"

#include <csignal>

namespace va {
namespace {

volatile std::sig_atomic_t g_stopSignalled = 0;

// Sets only a sig_atomic_t flag.
extern "C" void noteStopSignal(int) { g_stopSignalled = 1; }

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopSignalled() { return g_stopSignalled != 0; }

}  // namespace va
