// Runs a program the way a person would: arguments, text on standard input, a working directory;
// collects both output streams and the exit status.
#pragma once

#include <string>
#include <vector>

namespace va::test {

struct ProcessResult {
    int exitStatus = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input,
                         const std::string& workDir = ".", int timeoutSeconds = 60);

}  // namespace va::test
