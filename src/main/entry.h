// The program entry: chooses server or client, turns the remaining arguments into variable
// settings, builds the shared objects, runs the application and maps its result to the exit
// status.
#pragma once

namespace va {

int runProgram(int argc, char** argv);

}  // namespace va
