// A real `varena client` showing its window on a test's Xvfb display, in a game directory the test
// prepared. Its standard output and error are kept in a file the test can read at any time.
#pragma once

#include "support/temp_dir.h"
#include "support/xvfb.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace va::test {

class ClientProcess {
public:
    // extraArgs are key/value pairs for the command line (e.g. {"vid_fullscreen", "0"});
    // extraEnv holds "NAME=value" entries that add to or replace the client's environment.
    ClientProcess(const XvfbDisplay& display, const TempDir& dir,
                  const std::vector<std::string>& extraArgs = {},
                  const std::vector<std::string>& extraEnv = {});
    ~ClientProcess();  // stops the client
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // Everything the client wrote to standard output and error so far.
    std::string log() const;
    // Waits until the log holds text; false on timeout.
    bool waitForLog(const std::string& text, int timeoutMs = 5000) const;
    // Whether the process still runs; when it ended, its exit status goes to status (-1 when a
    // signal ended it).
    bool running(int* status = nullptr);
    // Waits until the process ends by itself; false when it still runs at the timeout.
    bool waitForExit(int timeoutMs, int* status = nullptr);
    // SIGTERM, then SIGKILL when the client doesn't end within a few seconds.
    void stop();

    static constexpr const char* kLogName = "client.log";

private:
    const TempDir& m_dir;
    pid_t m_pid = -1;
    int m_status = -1;
};

}  // namespace va::test
