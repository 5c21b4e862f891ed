#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace va {
namespace {

constexpr int kPrivateInputFd = 3;

// A descriptor closed when this object goes, unless released.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The pipe holds the whole input before the child starts: a few hundred bytes of settings, far
// below the pipe's 64 KB, so the write never waits for a reader.
bool makePrivateInput(const std::string& text, Fd& readEnd, std::string& error) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = reason("pipe");
        return false;
    }
    readEnd.fd = ends[0];
    Fd writeEnd{ends[1]};
    if (text.size() > 60000 ||
        ::write(writeEnd.fd, text.data(), text.size()) != ssize_t(text.size())) {
        error = "can't hand over the settings";
        return false;
    }
    return true;
}

// Between fork and exec only async-signal-safe calls: the client has other threads (sound, the
// window's worker), whose locks may be held in the copy.
[[noreturn]] void becomeChild(pid_t parent, const char* program, char* const* argv, int input,
                              int log) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before the line above would never send the signal.
    if (::getppid() != parent) ::_exit(127);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing < 0 || ::dup2(nothing, 0) < 0) ::_exit(127);
    const int out = log >= 0 ? log : nothing;
    if (::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(127);
    // dup2 onto itself keeps close-on-exec: the pipe may already be descriptor 3.
    if (input == kPrivateInputFd ? ::fcntl(input, F_SETFD, 0) < 0
                                 : ::dup2(input, kPrivateInputFd) < 0)
        ::_exit(127);
    ::close_range(kPrivateInputFd + 1, ~0U, 0);
    ::execv(program, argv);
    ::_exit(127);
}

}  // namespace

bool ChildProcess::start(const ChildLaunch& launch, std::string& error) {
    stop();
    Fd input, log;
    if (!makePrivateInput(launch.privateInput, input, error)) return false;
    if (!launch.logPath.empty()) {
        log.fd = ::open(launch.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (log.fd < 0) {
            error = reason(launch.logPath.c_str());
            return false;
        }
        ::fchmod(log.fd, 0600);  // an older file may have been open to others
    }
    std::vector<std::string> arguments = launch.arguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = reason("fork");
        return false;
    }
    if (pid == 0) becomeChild(parent, launch.program.c_str(), argv.data(), input.fd, log.fd);
    m_pid = pid;
    m_exitStatus = -1;
    return true;
}

bool ChildProcess::running() {
    if (m_pid < 0) return false;
    int status = 0;
    const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR)) return true;
    m_exitStatus = ended < 0           ? -1
                   : WIFEXITED(status) ? WEXITSTATUS(status)
                                       : 128 + WTERMSIG(status);
    m_pid = -1;
    return false;
}

void ChildProcess::stop(uint32_t graceMillis) {
    if (!running()) return;
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMillis);
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_exitStatus = 128 + SIGKILL;
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace va
