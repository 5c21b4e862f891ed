// A real `varena client` showing its window on a test's Xvfb display, in a game directory the test
// prepared. Its standard output and error are kept in a file the test can read at any time.
#pragma once

#include "support/background_process.h"
#include "support/png_picture.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace va::test {

// The environment a client gets: the test's own with the display, silent sound and the leak
// checker's suppressions; extraEnv entries add to or replace it. For programs that start the
// client themselves (tools/play.sh).
std::vector<std::string> clientProcessEnvironment(const XvfbDisplay& display,
                                                  const std::vector<std::string>& extraEnv = {});

// Sound is silent by default (OpenAL Soft's null device). These extraEnv entries make it mix into
// dir's file wavName instead, stereo 32-bit float at 44.1 kHz, filled at the pace of real time;
// they write the OpenAL Soft configuration file that names it into dir.
std::vector<std::string> waveSoundEnvironment(const TempDir& dir, const std::string& wavName);

// How a test's client starts: in a window of width x height (never full screen), its console
// copied to standard error (where the log keeps it), then the test's own key/value pairs for the
// command line; env holds "NAME=value" entries that add to or replace its environment.
struct ClientLaunch {
    int width = 640, height = 480;
    std::vector<std::string> pairs;
    std::vector<std::string> env;
};

// The command line's pairs for such a window, for tests that start the client another way (the
// installed program, tools/play.sh).
std::vector<std::string> windowPairs(int width, int height);

class ClientProcess {
public:
    ClientProcess(const XvfbDisplay& display, const TempDir& dir, const ClientLaunch& launch = {});
    ~ClientProcess() { stop(); }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    pid_t pid() const { return m_process.pid(); }
    // Everything the client wrote to standard output and error so far.
    std::string log() const { return m_process.log(); }
    int logCount(const std::string& text) const { return m_process.logCount(text); }
    bool waitForLog(const std::string& text, int timeoutMs = 5000, int times = 1) const {
        return m_process.waitForLog(text, timeoutMs, times);
    }
    bool running(int* status = nullptr) { return m_process.running(status); }
    bool waitForExit(int timeoutMs, int* status = nullptr) {
        return m_process.waitForExit(timeoutMs, status);
    }
    // Waits until the client reports the screenshot written under this name in its game
    // directory, and reads it; an empty picture (and the client's log on standard error) when
    // the report never comes. Each call waits for a report newer than those earlier calls read,
    // so a test may take the same name again and again.
    Picture screenshot(const std::string& name, int timeoutMs = 10000);
    // SIGTERM, then SIGKILL when the client doesn't end within a few seconds.
    void stop() { m_process.stop(5000); }

    static constexpr const char* kLogName = "client.log";

private:
    const TempDir& m_dir;
    BackgroundProcess m_process;
    std::map<std::string, int> m_screenshotsRead;  // by name
};

}  // namespace va::test
