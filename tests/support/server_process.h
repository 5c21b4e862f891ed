// A real `varena server` in a game directory of its own, on a free loopback port. Its standard
// error (the server's console and log) is kept in a file the test can read at any time.
#pragma once

#include "support/background_process.h"
#include "support/temp_dir.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace va::test {

// A UDP port on 127.0.0.1 that nothing is bound to right now.
uint16_t freeUdpPort();

class ServerProcess {
public:
    // Writes config as "server.cfg" and starts the server; extraArgs are key/value pairs.
    ServerProcess(const TempDir& dir, const std::string& config,
                  const std::vector<std::string>& extraArgs = {});
    ~ServerProcess() { stop(); }

    uint16_t port() const { return m_port; }
    pid_t pid() const { return m_process.pid(); }
    // Everything the server wrote to standard error so far.
    std::string log() const { return m_process.log(); }
    // Waits until the log holds text; false on timeout.
    bool waitForLog(const std::string& text, int timeoutMs = 5000) const {
        return m_process.waitForLog(text, timeoutMs);
    }
    // Whether the process still runs; when it ended, its exit status goes to status.
    bool running(int* status = nullptr) { return m_process.running(status); }
    // Waits until the process ended by itself; false on timeout.
    bool waitForExit(int timeoutMs, int* status) {
        return m_process.waitForExit(timeoutMs, status);
    }
    void stop() { m_process.stop(2000); }

private:
    uint16_t m_port = 0;
    BackgroundProcess m_process;
};

}  // namespace va::test
