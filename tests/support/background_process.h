// A program running beside a test (a server, a client, an X display): standard input from
// /dev/null (or a descriptor the test gives), both output streams into a log file the test can read
// at any time. It dies with the thread that started it, even when the test is killed, and is
// stopped when this object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace va::test {

class BackgroundProcess {
public:
    struct Options {
        std::vector<std::string> env;  // the whole environment; empty: the test's own
        std::string workDir = ".";
        int keepFd = -1;   // a descriptor the program keeps open (Xvfb's -displayfd pipe)
        int inputFd = -1;  // the program's standard input (a pipe's end); -1: /dev/null
    };

    BackgroundProcess() = default;
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // argv[0] is looked up in PATH when it holds no slash; exit status 127 means it was not
    // found. False when no process could be made.
    bool start(const std::vector<std::string>& argv, const std::string& logPath,
               const Options& options);

    pid_t pid() const { return m_pid; }
    std::string log() const;
    // How often the log holds text.
    int logCount(const std::string& text) const;
    // Waits until the log holds text (at least times times); false on timeout.
    bool waitForLog(const std::string& text, int timeoutMs = 5000, int times = 1) const;
    // Whether it still runs; once it ended, its exit status goes to status (-1 when a signal
    // ended it).
    bool running(int* status = nullptr);
    // Waits until it ends by itself; false when it still runs at the timeout.
    bool waitForExit(int timeoutMs, int* status = nullptr);
    // SIGTERM, then SIGKILL when it has not ended after graceMs; reaped either way.
    void stop(int graceMs = 3000);

private:
    pid_t m_pid = -1;
    int m_status = -1;
    std::string m_logPath;
};

}  // namespace va::test
