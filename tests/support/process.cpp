/*
 * Runs a program as a child through fork and execv, with three pipes for its standard streams.
 * Standard input is written in full and closed at once. Output and error are then polled until
 * both reach end of file or the deadline passes. An overdue child is killed, and every child is
 * reaped for its exit status.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace va::test {
namespace {

// Does one read of up to 4096 bytes. Zero bytes (end of file) or an error marks the stream closed.
void drain(int fd, std::string& into, bool& open) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        into.append(buffer, size_t(n));
    else
        open = false;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input,
                         const std::string& workDir, int timeoutSeconds) {
    int in[2], out[2], err[2];
    // A pipe failure returns a default result: exitStatus -1 and empty output.
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child closes every original descriptor, including its copy of in[1], so its standard
        // input reaches end of file once the parent closes its own end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        // The child exits with 126 when chdir fails and 127 when execv fails. execv takes argv[0]
        // as a path and does no PATH search.
        if (chdir(workDir.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Ignoring SIGPIPE means writing to a child that already ended returns an error instead of
    // killing the test process. The setting stays for the whole process.
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty()) {
        const ssize_t written = write(in[1], input.data(), input.size());
        (void)written;
    }
    // Closing the write end gives the child end of file on its input.
    close(in[1]);

    ProcessResult result;
    bool outOpen = true, errOpen = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        // The 100 ms poll timeout makes the deadline get rechecked at least that often.
        if (poll(fds, 2, 100) <= 0) continue;
        if (outOpen && fds[0].revents) drain(out[0], result.out, outOpen);
        if (errOpen && fds[1].revents) drain(err[0], result.err, errOpen);
    }
    // On timeout the child is killed. waitpid then reaps it, and a killed child is not WIFEXITED,
    // so exitStatus becomes -1.
    if (outOpen || errOpen) kill(pid, SIGKILL);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace va::test
