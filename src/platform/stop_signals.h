// Ctrl+C (SIGINT) and SIGTERM end a dedicated server through the same path as quit: the handler
// only notes the signal, and the server's loop, woken by it, ends at its next pass.
#pragma once

namespace va {

// Installs the handlers (without SA_RESTART, so that a wait for datagrams ends at once).
void catchStopSignals();
// A stop signal came since the handlers were installed.
bool stopSignalled();

}  // namespace va
