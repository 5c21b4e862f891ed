/*
 * Runs a program in a forked child and tracks it by pid. running reaps the child without blocking
 * and keeps its exit status, waitForExit polls running, and stop goes from SIGTERM to SIGKILL.
 * start and the destructor both call stop, so one object holds at most one child.
 */
#include "support/background_process.h"

#include "support/wait.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace va::test {
namespace {

using Clock = std::chrono::steady_clock;

// A child that a signal ended reports -1.
int exitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (std::string& s : strings) list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

}  // namespace

BackgroundProcess::~BackgroundProcess() { stop(); }

bool BackgroundProcess::start(const std::vector<std::string>& argv, const std::string& logPath,
                              const Options& options) {
    stop();
    m_logPath = logPath;
    m_status = -1;
    std::vector<std::string> args = argv, env = options.env;
    // The pointer lists are built before fork and point into these copies, which live until exec.
    std::vector<char*> argp = pointers(args), envp = pointers(env);
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal is set only after fork, so a parent that died before prctl would go
        // unnoticed; a changed parent pid catches that case.
        if (getppid() != parent) _exit(125);  // the test ended before we got here
        const int logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int inputFd = options.inputFd >= 0 ? options.inputFd : open("/dev/null", O_RDONLY);
        dup2(inputFd, 0);
        dup2(logFd, 1);
        dup2(logFd, 2);
        // Clearing close-on-exec lets this descriptor stay open across exec.
        if (options.keepFd >= 0) fcntl(options.keepFd, F_SETFD, 0);
        // An ignored SIGPIPE would carry over exec, so the program gets the default action.
        signal(SIGPIPE, SIG_DFL);
        if (chdir(options.workDir.c_str()) != 0) _exit(126);
        if (options.env.empty())
            execvp(argp[0], argp.data());
        else
            execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    return m_pid > 0;
}

std::string BackgroundProcess::log() const {
    std::ifstream in(m_logPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int BackgroundProcess::logCount(const std::string& text) const {
    const std::string all = log();
    int n = 0;
    // Searching again from at + 1 counts overlapping matches: "aa" in "aaa" counts twice.
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
}

bool BackgroundProcess::waitForLog(const std::string& text, int timeoutMs, int times) const {
    return waitUntil([&] { return logCount(text) >= times; }, timeoutMs);
}

bool BackgroundProcess::running(int* status) {
    if (m_pid > 0) {
        int raw = 0;
        // Zero means the child has not ended yet. Otherwise it is reaped here, and later calls
        // report the kept status.
        if (waitpid(m_pid, &raw, WNOHANG) == 0) return true;
        m_status = exitStatus(raw);
        m_pid = -1;
    }
    if (status) *status = m_status;
    return false;
}

bool BackgroundProcess::waitForExit(int timeoutMs, int* status) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running(status)) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void BackgroundProcess::stop(int graceMs) {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    if (waitForExit(graceMs)) return;
    // SIGKILL cannot be caught, so the blocking wait below ends.
    kill(m_pid, SIGKILL);
    int raw = 0;
    waitpid(m_pid, &raw, 0);
    m_status = exitStatus(raw);
    m_pid = -1;
}

}  // namespace va::test
