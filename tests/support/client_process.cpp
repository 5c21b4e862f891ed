#include "support/client_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace va::test {
namespace {

void setVariable(std::vector<std::string>& env, const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (std::string& e : env)
        if (e.compare(0, name.size(), name) == 0) {
            e = entry;
            return;
        }
    env.push_back(entry);
}

// Leak reports from the graphics, window and sound libraries don't fail the run; the leak
// checker still looks at everything else.
std::string leakOptions() {
    const char* given = std::getenv("LSAN_OPTIONS");
    std::string options = given && *given ? std::string(given) + ":" : std::string();
    return options + "suppressions=" VARENA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

std::vector<std::string> clientEnvironment(const XvfbDisplay& display,
                                           const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    setVariable(env, "DISPLAY=" + display.name());
    setVariable(env, "SDL_AUDIODRIVER=dummy");
    setVariable(env, "ALSOFT_DRIVERS=null");
    setVariable(env, "LSAN_OPTIONS=" + leakOptions());
    for (const std::string& entry : extraEnv) setVariable(env, entry);
    return env;
}

int exitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

}  // namespace

ClientProcess::ClientProcess(const XvfbDisplay& display, const TempDir& dir,
                             const std::vector<std::string>& extraArgs,
                             const std::vector<std::string>& extraEnv)
    : m_dir(dir) {
    std::vector<std::string> args = {VARENA_BINARY, "client"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<std::string> env = clientEnvironment(display, extraEnv);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string logPath = dir.file(kLogName);
    const pid_t parent = getpid();

    m_pid = fork();
    if (m_pid == 0) {
        // The client dies with the thread that started it, even when the test is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(125);
        const int logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nullFd = open("/dev/null", O_RDONLY);
        dup2(nullFd, 0);
        dup2(logFd, 1);
        dup2(logFd, 2);
        signal(SIGPIPE, SIG_DFL);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

ClientProcess::~ClientProcess() { stop(); }

std::string ClientProcess::log() const { return m_dir.read(kLogName); }

bool ClientProcess::waitForLog(const std::string& text, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        if (log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool ClientProcess::running(int* status) {
    if (m_pid > 0) {
        int raw = 0;
        if (waitpid(m_pid, &raw, WNOHANG) == 0) return true;
        m_status = exitStatus(raw);
        m_pid = -1;
    }
    if (status) *status = m_status;
    return false;
}

bool ClientProcess::waitForExit(int timeoutMs, int* status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running(status)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void ClientProcess::stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    if (waitForExit(5000)) return;
    kill(m_pid, SIGKILL);
    int raw = 0;
    waitpid(m_pid, &raw, 0);
    m_status = exitStatus(raw);
    m_pid = -1;
}

}  // namespace va::test
