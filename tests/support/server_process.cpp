/*
 * Finds a free loopback UDP port, picks the server command from the environment, and starts it as
 * a background process in the test's directory. It passes the port and a loopback master address,
 * sends its output to server.log, and writes server.cfg before the start.
 */
#include "support/server_process.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace va::test {

uint16_t freeUdpPort() {
    // Binding port 0 lets the kernel choose a port, which is read back before the socket closes.
    // If socket, bind or getsockname fails, the port stays 0.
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

namespace {

// `varena server`, or the headless varena-server when CTest runs a suite's second instance
// (VARENA_SERVER_PROGRAM=headless).
std::vector<std::string> serverCommand() {
    const char* program = std::getenv("VARENA_SERVER_PROGRAM");
    // Only the exact value "headless" selects the headless binary. An unset variable or any other
    // value runs the main binary with "server".
    if (program && std::string(program) == "headless") return {VARENA_SERVER_BINARY};
    return {VARENA_BINARY, "server"};
}

}  // namespace

ServerProcess::ServerProcess(const TempDir& dir, const std::string& config,
                             const std::vector<std::string>& extraArgs)
    : m_port(freeUdpPort()) {
    dir.write("server.cfg", config);
    std::vector<std::string> args = serverCommand();
    for (const std::string& word : {std::string("net_port"), std::to_string(m_port),
                                    std::string("net_master"), std::string("127.0.0.1")})
        args.push_back(word);
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    BackgroundProcess::Options options;
    options.workDir = dir.path();
    // The process runs with the test directory as its working directory, and its log goes to
    // server.log there.
    m_process.start(args, dir.file("server.log"), options);
}

}  // namespace va::test
