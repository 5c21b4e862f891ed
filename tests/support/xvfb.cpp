/*
 * Starts a private Xvfb server and runs xdotool against it. The constructor walks display numbers
 * from an offset based on the process id and skips numbers that have a socket or lock file.
 * start() launches Xvfb with -displayfd, waits for the server to write its number to a pipe, then
 * waits for its socket file. The Start result tells the constructor whether to stop, try the next
 * number or count a failure, and m_error keeps the reason when no server runs. The free functions
 * run xdotool through env with DISPLAY set, and poll it to wait for windows.
 */
#include "support/xvfb.h"

#include "support/process.h"
#include "support/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace va::test {
namespace {

using Clock = std::chrono::steady_clock;

// Candidate numbers run from kFirstDisplay to kFirstDisplay + kDisplayCount - 1, that is from 90
// to 189.
constexpr int kFirstDisplay = 90;
constexpr int kDisplayCount = 100;
constexpr auto kStartTimeout = std::chrono::seconds(10);
// Xvfb can fail on a number that looks free, when a server elsewhere holds the abstract socket.
constexpr int kMaxFailedStarts = 5;

// These are the Unix socket and lock file that an X server on that display number creates under
// /tmp.
std::string socketPath(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }
std::string lockPath(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }

// Either file existing counts as in use. An error from exists counts as absent.
bool inUse(int number) {
    std::error_code ignored;
    return std::filesystem::exists(socketPath(number), ignored) ||
           std::filesystem::exists(lockPath(number), ignored);
}

// Reads what Xvfb writes to its -displayfd pipe once it accepts connections: the display number
// and a newline. Empty when the pipe closed first (Xvfb gave up) or the deadline passed.
std::string readReadyLine(int fd, Clock::time_point deadline, bool& timedOut) {
    std::string line;
    timedOut = false;
    // The ready line may arrive in several reads, so reading goes on until a newline appears.
    while (line.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The remaining time is recomputed on each pass, so repeated empty or interrupted polls
        // cannot run past the deadline.
        if (left.count() <= 0) {
            timedOut = true;
            return {};
        }
        pollfd pfd = {fd, POLLIN, 0};
        // A poll timeout or error loops back, and the deadline check at the top then decides
        // whether to give up.
        if (poll(&pfd, 1, int(left.count())) <= 0) continue;
        char buffer[64];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A read of 0 bytes means end of file: every write end is closed and Xvfb exited without
        // writing.
        if (n <= 0) return {};
        line.append(buffer, size_t(n));
        // Caps the input so that output never containing a newline cannot keep growing until the
        // deadline.
        if (line.size() > 256) return {};
    }
    return line;
}

}  // namespace

XvfbDisplay::XvfbDisplay(int width, int height)
    : m_screen(std::to_string(width) + "x" + std::to_string(height) + "x24") {
    // Starting at pid modulo 100 spreads test programs running at the same time over different
    // numbers. For example, pid 12345 starts at 90 + 45 = 135 and wraps from 189 back to 90.
    const int offset = int(getpid() % kDisplayCount);
    int failedStarts = 0;
    // Gives up after five failed starts. displayTaken does not count toward that, because another
    // process only won the race for that number.
    for (int i = 0; i < kDisplayCount && failedStarts < kMaxFailedStarts; ++i) {
        const int number = kFirstDisplay + (offset + i) % kDisplayCount;
        if (inUse(number)) continue;
        const Start result = start(number);
        // A fatal start has already put its own message in m_error, so the loop ends at once.
        if (result == Start::ok || result == Start::fatal) return;
        if (result == Start::failed) ++failedStarts;
    }
    // When any start failed, m_error already holds the last failure with its log. This message
    // applies only when every number tried was in use or taken.
    if (failedStarts == 0)
        m_error = "no free display number between " + std::to_string(kFirstDisplay) + " and " +
                  std::to_string(kFirstDisplay + kDisplayCount - 1);
}

XvfbDisplay::~XvfbDisplay() { stop(); }

// A function-local static is built on the first call and destroyed at program exit, and its
// destructor stops the server.
const XvfbDisplay& XvfbDisplay::shared() {
    static XvfbDisplay display;
    return display;
}

std::string XvfbDisplay::log() const { return m_dir.read("xvfb.log"); }

XvfbDisplay::Start XvfbDisplay::start(int number) {
    int ready[2];
    // O_CLOEXEC keeps the pipe out of programs started by exec. The write end is handed to Xvfb
    // through options.keepFd.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        m_error = "no pipe for Xvfb";
        return Start::fatal;
    }
    const std::string display = ":" + std::to_string(number);
    // Without -noreset the server starts over whenever its last client leaves, for example after
    // each xdotool call: the pointer jumps back and a client connecting meanwhile may fail.
    std::vector<std::string> args = {
        "Xvfb",      display, "-screen",  "0",          m_screen,
        "-nolisten", "tcp",   "-noreset", "-displayfd", std::to_string(ready[1])};
    BackgroundProcess::Options options;
    options.keepFd = ready[1];
    const bool started = m_process.start(args, m_dir.file("xvfb.log"), options);
    // The parent closes its copy of the write end at once. Then, when Xvfb exits without writing,
    // the read end sees end of file instead of waiting for the deadline.
    close(ready[1]);
    if (!started) {
        close(ready[0]);
        m_error = "could not fork for Xvfb";
        return Start::fatal;
    }

    const auto deadline = Clock::now() + kStartTimeout;
    bool timedOut = false;
    const std::string line = readReadyLine(ready[0], deadline, timedOut);
    close(ready[0]);
    // Xvfb writes the display number it uses. Anything else, including an empty line, means it did
    // not come up on this number.
    if (line == std::to_string(number) + "\n") {
        std::error_code ignored;
        // The socket file is polled until it exists or the same deadline passes.
        while (!std::filesystem::exists(socketPath(number), ignored) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_number = number;
        if (std::filesystem::exists(socketPath(number), ignored)) return Start::ok;
        stop();
        m_error = "Xvfb " + display + " made no socket " + socketPath(number);
        return Start::fatal;
    }
    int status = -1;
    // After a timeout the server is stopped outright. Otherwise it gets 2000 ms to exit by itself
    // and report its status, and is stopped if it does not.
    if (timedOut || !m_process.waitForExit(2000, &status)) m_process.stop(0);
    if (timedOut) {
        m_error = "Xvfb " + display + " did not start within 10 s:\n" + log();
        return Start::fatal;
    }
    // Exit status 127 is taken to mean the Xvfb program itself could not be run.
    if (status == 127) {
        m_error = "Xvfb could not be run (is the package xvfb installed?)";
        return Start::fatal;
    }
    // Another test program started a server on the same number a moment earlier.
    if (inUse(number)) return Start::displayTaken;
    // The constructor counts this failure and goes on to the next number.
    m_error = "Xvfb " + display + " failed:\n" + log();
    return Start::failed;
}

void XvfbDisplay::stop() { m_process.stop(); }

// The xdotool check runs once per program, in a static set on the first call, against whichever
// display was passed first.
std::string missingDisplaySupport(const XvfbDisplay& display) {
    if (!display.available()) return "no X display for this test: " + display.error();
    // env exits with 127 when it finds no such program.
    static const bool haveXdotool =
        runProcess({"/usr/bin/env", "DISPLAY=" + display.name(), "xdotool", "version"}, "", ".", 10)
            .exitStatus != 127;
    if (!haveXdotool) return "xdotool could not be run (is the package xdotool installed?)";
    return {};
}

bool xdotool(const XvfbDisplay& display, const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> argv = {"/usr/bin/env", "DISPLAY=" + display.name(), "xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult result = runProcess(argv, "", ".", 10);
    // out receives xdotool's standard output even when xdotool fails.
    if (out) *out = result.out;
    return result.exitStatus == 0;
}

bool waitForWindow(const XvfbDisplay& display, const std::string& caption, int timeoutMs) {
    return waitUntil(
        [&] {
            // --onlyvisible restricts the search to windows that are mapped, so a window that is
            // created but not yet shown does not count. The search is retried every 50 ms.
            return xdotool(display, {"search", "--onlyvisible", "--name", caption});
        },
        timeoutMs, 50);
}

}  // namespace va::test
