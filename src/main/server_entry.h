// The dedicated server's entry, shared by `varena server` and the headless `varena-server`,
// which links no window, drawing, sound or client code.
#pragma once

#include "console/var_store.h"

namespace va {

// argv[first], argv[first + 1], ... as key and value pairs, each reported on standard error; an
// odd last word is ignored.
void collectSettings(int first, int argc, char** argv, VarStore& settings);
// Runs the server until quit; the exit status.
int runServer(VarStore& settings);
// varena-server [[key] [value]]*: the server alone (a leading "server" is taken as the mode
// word of `varena server` and skipped).
int runServerProgram(int argc, char** argv);

}  // namespace va
