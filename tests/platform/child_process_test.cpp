// The game's own server runs as a child of the client: it reads its settings from a pipe, writes
// its console to a file of the player's alone, ends in order on stop(), and dies with its parent
// however the parent ends.
#include "platform/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace va {
namespace {

using test::TempDir;

ChildLaunch shell(const std::string& script, const std::string& log = "") {
    ChildLaunch launch;
    launch.program = "/bin/sh";
    launch.arguments = {"sh", "-c", script};
    launch.logPath = log;
    return launch;
}

bool waitUntilEnded(ChildProcess& child, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (child.running())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

// No process with this id, or one that ended and waits for its parent (the init process, an
// orphan's new parent, may take its time).
bool gone(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* stat = std::fopen(path, "r");
    if (!stat) return true;
    char state = 0;
    const int read = std::fscanf(stat, "%*d (%*[^)]) %c", &state);
    std::fclose(stat);
    return read == 1 && (state == 'Z' || state == 'X');
}

TEST(ChildProcess, ReadsItsPrivateInputAndWritesItsLogForTheOwnerAlone) {
    TempDir dir;
    ChildProcess child;
    ChildLaunch launch = shell("cat /proc/self/fd/3; echo done >&2", dir.file("child.log"));
    launch.privateInput = "set sv_adminpass \"secret\"\n";
    std::string error;
    ASSERT_TRUE(child.start(launch, error)) << error;
    ASSERT_TRUE(waitUntilEnded(child, 5000));
    EXPECT_EQ(child.exitStatus(), 0);
    EXPECT_EQ(dir.read("child.log"), "set sv_adminpass \"secret\"\ndone\n");
    struct stat status {};
    ASSERT_EQ(::stat(dir.file("child.log").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(ChildProcess, InheritsNoDescriptorButItsOwn) {
    TempDir dir;
    // Not close-on-exec, and well above what ls opens for itself.
    const int leaked = ::dup2(::open("/dev/null", O_RDONLY), 50);
    ASSERT_EQ(leaked, 50);
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start(shell("ls /proc/self/fd", dir.file("fds.log")), error)) << error;
    ASSERT_TRUE(waitUntilEnded(child, 5000));
    ::close(leaked);
    // ls's own directory descriptor comes and goes; 0 to 3 are the child's.
    const std::string listed = dir.read("fds.log");
    EXPECT_EQ(listed.find("\n" + std::to_string(leaked) + "\n"), std::string::npos) << listed;
}

TEST(ChildProcess, StopEndsItAndTellsHow) {
    const struct {
        const char* script;
        int status;
    } cases[] = {
        {"sleep 30", 128 + SIGTERM},                                 // ends at the request
        {"trap '' TERM; while :; do sleep 1; done", 128 + SIGKILL},  // ignores it
    };
    for (const auto& c : cases) {
        ChildProcess child;
        std::string error;
        ASSERT_TRUE(child.start(shell(c.script), error)) << error;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the trap is set
        const pid_t pid = child.pid();
        child.stop(300);
        EXPECT_FALSE(child.running()) << c.script;
        EXPECT_EQ(child.exitStatus(), c.status) << c.script;
        EXPECT_TRUE(gone(pid)) << c.script;
    }
}

TEST(ChildProcess, DiesWithItsParentKilledAtOnce) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        ChildProcess child;
        std::string error;
        if (!child.start(shell("sleep 30"), error)) ::_exit(1);
        const pid_t pid = child.pid();
        if (::write(ends[1], &pid, sizeof pid) != sizeof pid) ::_exit(1);
        ::pause();  // until killed: no stop(), no destructor
        ::_exit(0);
    }
    ::close(ends[1]);
    pid_t grandchild = -1;
    ASSERT_EQ(::read(ends[0], &grandchild, sizeof grandchild), ssize_t(sizeof grandchild));
    ::close(ends[0]);
    ASSERT_FALSE(gone(grandchild));
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!gone(grandchild) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(gone(grandchild));
}

TEST(ChildProcess, AProgramThatIsNotThereEndsWithStatus127) {
    ChildProcess child;
    ChildLaunch launch;
    launch.program = "/nonexistent/program";
    launch.arguments = {"program"};
    std::string error;
    ASSERT_TRUE(child.start(launch, error)) << error;
    ASSERT_TRUE(waitUntilEnded(child, 5000));
    EXPECT_EQ(child.exitStatus(), 127);
}

}  // namespace
}  // namespace va
