// A program this process starts and owns, such as the game's own server for a local game. By
// default it dies with this process however that ends (a closed window, Ctrl+C, a crash, kill
// -9), through a parent-death signal; stop() ends it in order first.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace va {

struct ChildLaunch {
    std::string program;                 // the file run: an absolute path, or /proc/self/exe
    std::vector<std::string> arguments;  // argv, its first entry included
    // What the child reads on its descriptor 3, through a pipe: a secret stays out of its command
    // line, its environment and every file.
    std::string privateInput;
    // Standard output and error go to this file, made for its owner alone ("" : nowhere).
    std::string logPath;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False plus the reason when it could not start; a running child is stopped first.
    bool start(const ChildLaunch& launch, std::string& error);
    // Reaps the child once it has ended: false from then on.
    bool running();
    pid_t pid() const { return m_pid; }
    // How it ended, once running() said false: its exit status, or 128 + the signal.
    int exitStatus() const { return m_exitStatus; }
    // SIGTERM, up to graceMillis for it to end, then SIGKILL; the child is reaped either way.
    void stop(uint32_t graceMillis = 1000);

private:
    pid_t m_pid = -1;
    int m_exitStatus = -1;
};

}  // namespace va
