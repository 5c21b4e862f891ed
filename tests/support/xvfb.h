// An X server of the test's own: a private Xvfb display, and xdotool to give it input the way a
// person at the keyboard and mouse would.
#pragma once

#include "support/background_process.h"
#include "support/temp_dir.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace va::test {

class XvfbDisplay {
public:
    // Starts Xvfb with a screen of width x height on a display number nobody uses and waits until
    // it accepts connections.
    explicit XvfbDisplay(int width = 1024, int height = 768);
    ~XvfbDisplay();  // stops the server
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // One display for the whole test program, started on first use and stopped at exit.
    static const XvfbDisplay& shared();

    // False when no X server could be started (Xvfb missing, or it failed); error() says why.
    bool available() const { return m_process.pid() > 0; }
    const std::string& error() const { return m_error; }
    std::string name() const { return ":" + std::to_string(m_number); }  // for DISPLAY
    int number() const { return m_number; }
    pid_t pid() const { return m_process.pid(); }
    // What Xvfb wrote to its output streams so far.
    std::string log() const;

private:
    enum class Start { ok, displayTaken, failed, fatal };  // failed: try another number
    Start start(int number);
    void stop();

    std::string m_screen;  // Xvfb's -screen 0 argument
    TempDir m_dir;         // holds the server's log
    int m_number = -1;
    BackgroundProcess m_process;
    std::string m_error;
};

// Why tests that need an X display can't run here; empty when they can.
std::string missingDisplaySupport(const XvfbDisplay& display);

// Runs `xdotool args...` against the display; true when it exits with status 0. Its standard
// output goes to out when given.
bool xdotool(const XvfbDisplay& display, const std::vector<std::string>& args,
             std::string* out = nullptr);

// Waits until a window whose title matches caption (a regular expression) exists.
bool waitForWindow(const XvfbDisplay& display, const std::string& caption, int timeoutMs = 10000);

}  // namespace va::test

// Skips the current test, with the reason, when no X display or no xdotool is to be had. For use
// in a test body or a fixture's SetUp().
#define VA_SKIP_WITHOUT_DISPLAY(display)                                                           \
    do {                                                                                           \
        const std::string vaMissingDisplay = ::va::test::missingDisplaySupport(display);           \
        if (!vaMissingDisplay.empty()) GTEST_SKIP() << vaMissingDisplay;                           \
    } while (false)
