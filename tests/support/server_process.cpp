#include "support/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace va::test {

uint16_t freeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

ServerProcess::ServerProcess(const TempDir& dir, const std::string& config,
                             const std::vector<std::string>& extraArgs)
    : m_dir(dir), m_port(freeUdpPort()) {
    dir.write("server.cfg", config);
    std::vector<std::string> args = {VARENA_BINARY, "server", "net_port", std::to_string(m_port),
                                     "net_master", "127.0.0.1"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const std::string logPath = dir.file("server.log");
    m_pid = fork();
    if (m_pid == 0) {
        const int logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nullFd = open("/dev/null", O_RDWR);
        dup2(nullFd, 0);
        dup2(logFd, 1);
        dup2(logFd, 2);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

ServerProcess::~ServerProcess() { stop(); }

std::string ServerProcess::log() const { return m_dir.read("server.log"); }

bool ServerProcess::waitForLog(const std::string& text, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool ServerProcess::running(int* status) {
    if (m_pid <= 0) return false;
    int raw = 0;
    if (waitpid(m_pid, &raw, WNOHANG) == 0) return true;
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    m_pid = -1;
    return false;
}

void ServerProcess::stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    for (int i = 0; i < 200 && running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

}  // namespace va::test
