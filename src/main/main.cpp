/*
 * Starts the program by passing its arguments to runProgram.
 */
#include "main/entry.h"

int main(int argc, char** argv) { return va::runProgram(argc, argv); }
