// The program entry through the real binary: arguments, the prompt on standard input, exit
// status and standard error.
#include "platform/console_input.h"
#include "support/background_process.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

namespace va::test {
namespace {

const std::string kPrompt = "Type s for server, or c for client, and press enter to begin.\n";
const std::string kServerMarker = "server mode chosen";
// The server runs until it is told to quit: this configuration makes it say so and end.
const std::string kQuittingConfig = "echo server mode chosen\nquit\n";
// Without an X display the client cannot open its window (the test removes DISPLAY).
const std::string kClientMarker = "Unable to init SDL: ";

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Entry, ABadModePrintsUsageAndFails) {
    for (const char* mode : {"Server", "servers", "serve", "CLIENT", "", "x"}) {
        TempDir dir;
        const ProcessResult r = runProcess({VARENA_BINARY, mode, "k", "v"}, "", dir.path());
        EXPECT_EQ(r.exitStatus, 1) << mode;
        EXPECT_EQ(r.err,
                  std::string("Usage: ") + VARENA_BINARY + " [server|client] [[key] [value]]*\n")
            << mode;
        EXPECT_EQ(r.out, "") << mode;
    }
}

TEST(Entry, ThePromptChoosesTheMode) {
    unsetenv("DISPLAY");
    const struct {
        const char* input;
        const std::string& marker;
    } cases[] = {
        {"x\ny\ns\n", kServerMarker}, {"  c", kClientMarker},
        {"", kClientMarker},                                    // standard input ends: client
        {"xyz", kClientMarker},       {"S\nc", kClientMarker},  // only lower case counts
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("server.cfg", kQuittingConfig);
        const ProcessResult r = runProcess({VARENA_BINARY}, c.input, dir.path());
        EXPECT_EQ(r.exitStatus, 0) << c.input;
        EXPECT_EQ(r.out, kPrompt) << c.input;
        EXPECT_NE(r.err.find(c.marker), std::string::npos) << c.input << "\n" << r.err;
        EXPECT_EQ(count(r.err, " set to "), 0) << c.input;
    }
}

// The dedicated server as `varena server` and as the headless varena-server, which takes the
// same pairs (and skips a leading "server", the mode word of the other).
struct ServerCommand {
    const char* name;
    std::vector<std::string> words;
};

void PrintTo(const ServerCommand& c, std::ostream* out) { *out << c.name; }

class ServerEntry : public ::testing::TestWithParam<ServerCommand> {
protected:
    ProcessResult run(const std::vector<std::string>& pairs, const std::string& dir) const {
        std::vector<std::string> args = GetParam().words;
        args.insert(args.end(), pairs.begin(), pairs.end());
        return runProcess(args, "", dir);
    }
};

INSTANTIATE_TEST_SUITE_P(Programs, ServerEntry,
                         ::testing::Values(ServerCommand{"varena", {VARENA_BINARY, "server"}},
                                           ServerCommand{"headless", {VARENA_SERVER_BINARY}},
                                           ServerCommand{"headlessWithModeWord",
                                                         {VARENA_SERVER_BINARY, "server"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines typed or piped into the server run as server.cfg's do; at the end of its input it goes
// on serving; Ctrl+C and SIGTERM end it as quit does, with status 0.
TEST_P(ServerEntry, ConsoleLinesOnStandardInputRunAndStopSignalsQuit) {
    for (const int signal : {SIGINT, SIGTERM}) {
        TempDir dir;
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        std::vector<std::string> args = GetParam().words;
        for (const char* word : {"net_port", "0"}) args.push_back(word);
        BackgroundProcess server;
        BackgroundProcess::Options options;
        options.workDir = dir.path();
        options.inputFd = pipeEnds[0];
        ASSERT_TRUE(server.start(args, dir.file("server.log"), options));
        close(pipeEnds[0]);
        const std::string lines = "set sv_name Typed\necho name=$sv_name\nstatus\n" +
                                  std::string(ConsoleInput::kMaxLine + 10, 'x') + "\necho after\n";
        ASSERT_EQ(write(pipeEnds[1], lines.data(), lines.size()), ssize_t(lines.size()));
        EXPECT_TRUE(server.waitForLog("name=Typed")) << server.log();
        EXPECT_TRUE(server.waitForLog("Players 0 of 6:")) << server.log();
        EXPECT_TRUE(server.waitForLog("after")) << server.log();
        EXPECT_TRUE(server.waitForLog("Left out 1 console line(s)")) << server.log();
        close(pipeEnds[1]);  // the end of its input: the server goes on (nothing to wait for but
                             // a while in which it does not end)
        EXPECT_FALSE(server.waitForExit(500)) << server.log();
        kill(server.pid(), signal);
        int status = -1;
        EXPECT_TRUE(server.waitForExit(5000, &status)) << server.log();
        EXPECT_EQ(status, 0) << server.log();
    }
}

TEST_P(ServerEntry, KeyValuePairsAreReportedAndADanglingWordIgnored) {
    TempDir dir;
    dir.write("server.cfg", "echo maxclients=$sv_maxclients name=$sv_name\nlv\nquit\n");
    const ProcessResult r = run(
        {"sv_name", "first", "sv_maxclients", "4", "sv_name", "second", "dangling"}, dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(count(r.err, " set to "), 3);
    EXPECT_NE(r.err.find("sv_name set to first\nsv_maxclients set to 4\nsv_name set to second\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("maxclients=4 name=second\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Variables ("), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("dangling"), std::string::npos) << r.err;
}

// The server's commands and variables, its own and the game's, explain themselves.
TEST_P(ServerEntry, TheServersHelpComesFromItsRows) {
    TempDir dir;
    dir.write(
        "server.cfg",
        "help sv_maxclients\nhelp g_gravity\nhelp g_start_health\nhelp kick\nhelp quit\nquit\n");
    const ProcessResult r = run({}, dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    for (const char* line : {"Players who may be connected at once (6 at most).\nDefault: \"6\"\n",
                             "Gravity, in units per second squared.\nDefault: \"3000\"\n",
                             "Default: set by the mode's preset\n",
                             "Usage: kick [id]\nDrops the client in that slot.\n",
                             "Usage: quit\nCloses the Server program.\n"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    EXPECT_EQ(r.err.find("Unknown command"), std::string::npos) << r.err;
}

// What the command line gives is in force: over the registered defaults and the mode's preset
// of start equipment. The configuration still runs after it and may change it.
TEST_P(ServerEntry, TheServersCommandLineValuesWinOverItsDefaults) {
    TempDir dir;
    dir.write("server.cfg",
              "echo values: $g_map $g_mode $g_start_health $g_start_armor $g_timelimit $sv_name\n"
              "set g_start_armor 7\necho after: $g_start_armor\nquit\n");
    const ProcessResult r = run({"g_map", "vamap2", "g_mode", "1", "g_start_health", "150",
                                 "g_start_armor", "20", "g_timelimit", "3", "sv_name", "Given"},
                                dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.err.find("values: vamap2 1 150 20 3 Given\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("after: 7\n"), std::string::npos) << r.err;
}

TEST_P(ServerEntry, TheServerRunsItsConfigurationAndQuitEndsWithStatusZero) {
    TempDir dir;
    dir.write("server.cfg", "echo from config\nquit\necho never\n");
    const ProcessResult r = run({}, dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.err.find("from config\n"), std::string::npos);
    EXPECT_EQ(r.err.find("never"), std::string::npos);
}

// Nothing to run and a port that is taken: the missing files are reported, and the failed run
// ends with the application's error text and status 1.
TEST_P(ServerEntry, AFailedRunEndsWithStatusOne) {
    TempDir dir;
    const int taken = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(taken, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    const ProcessResult r = run({"net_port", port}, dir.path());
    close(taken);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("error: couldn't open 'server.cfg'.\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("error, can't load world...crap\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Error running server: Call to bind() returned error WSAEADDRINUSE\n"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace va::test
