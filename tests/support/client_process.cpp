/*
 * Starts a game client as a background process on a test's X display and reads back the
 * screenshots it reports. Its environment is the test's own. Each "NAME=value" entry is applied in
 * order, replacing the entry of the same name or being appended. The display, silent sound, the
 * leak checker's options and the preloaded Mesa driver come first, so a launch's own entries
 * override them. ClientProcess puts the window pairs before the launch's pairs on the command line
 * and runs the client in the test's directory, logging there. Per screenshot name, it remembers
 * how many reports it has already taken.
 */
#include "support/client_process.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

extern char** environ;

namespace va::test {
namespace {

constexpr const char* kMesaDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";

void setVariable(std::vector<std::string>& env, const std::string& entry) {
    // The name keeps its '=', so "DISPLAY=:99" matches only entries starting "DISPLAY=" and not a
    // longer name such as "DISPLAYS=...".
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
    // Options the test already set stay first, joined to ours by ':'; an unset or empty variable
    // adds nothing.
    std::string options = given && *given ? std::string(given) + ":" : std::string();
    return options + "suppressions=" VARENA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

std::vector<std::string> clientEnvironment(const XvfbDisplay& display,
                                           const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    // Starts from a copy of this process's whole environment.
    for (char** e = environ; *e; ++e) env.push_back(*e);
    setVariable(env, "DISPLAY=" + display.name());
    setVariable(env, "SDL_AUDIODRIVER=dummy");
    setVariable(env, "ALSOFT_DRIVERS=null");
    setVariable(env, "LSAN_OPTIONS=" + leakOptions());
    // SDL's shutdown at exit unloads Mesa's driver, and the leak checker could then no longer
    // name the library that holds the driver's last allocations; loaded from the start, the
    // driver stays and its allocations meet their suppression.
    if (access(kMesaDriver, R_OK) == 0) setVariable(env, std::string("LD_PRELOAD=") + kMesaDriver);
    // Applied last so they win: waveSoundEnvironment's "ALSOFT_DRIVERS=wave" replaces the "null"
    // set above.
    for (const std::string& entry : extraEnv) setVariable(env, entry);
    return env;
}

}  // namespace

std::vector<std::string> clientProcessEnvironment(const XvfbDisplay& display,
                                                  const std::vector<std::string>& extraEnv) {
    return clientEnvironment(display, extraEnv);
}

std::vector<std::string> waveSoundEnvironment(const TempDir& dir, const std::string& wavName) {
    // The wave file is named by its full path inside dir, so it ends up beside the configuration.
    const std::string config = "[general]\ndrivers = wave\n[wave]\nfile = " + dir.file(wavName);
    dir.write("alsoft-wave.conf", config + "\n");
    return {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + dir.file("alsoft-wave.conf")};
}

std::vector<std::string> windowPairs(int width, int height) {
    return {"vid_fullscreen",      "0",          "vid_width",
            std::to_string(width), "vid_height", std::to_string(height),
            "debugconsole",        "1"};
}

ClientProcess::ClientProcess(const XvfbDisplay& display, const TempDir& dir,
                             const ClientLaunch& launch)
    : m_dir(dir) {
    // The window pairs go first, so a test's pairs follow them on the command line.
    std::vector<std::string> args = {VARENA_BINARY, "client"};
    for (const std::vector<std::string>& pairs :
         {windowPairs(launch.width, launch.height), launch.pairs})
        args.insert(args.end(), pairs.begin(), pairs.end());
    BackgroundProcess::Options options;
    options.env = clientEnvironment(display, launch.env);
    options.workDir = dir.path();
    // Standard output and error go to client.log in the test's directory, which is also the
    // client's working directory.
    m_process.start(args, dir.file(kLogName), options);
}

Picture ClientProcess::screenshot(const std::string& name, int timeoutMs) {
    // The number of reports to wait for is one more than already taken: the first call for a name
    // waits for one log line, the second for two.
    const int report = m_screenshotsRead[name] + 1;
    if (waitForLog("Wrote screenshot to '" + name + "'.", timeoutMs, report)) {
        // Counted only on success, so a timed-out call leaves the next one waiting for the same
        // report.
        m_screenshotsRead[name] = report;
        return readPng(m_dir.file(name));
    }
    std::cerr << "no screenshot '" << name << "' was written; the client's log:\n"
              << log() << std::endl;
    return Picture{};
}

}  // namespace va::test
