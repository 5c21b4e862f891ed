/*
 * Entry of the headless server program, all done by runServerProgram.
 */
#include "main/server_entry.h"

int main(int argc, char** argv) { return va::runServerProgram(argc, argv); }
