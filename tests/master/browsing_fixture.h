// A client in the test process that refreshes its server list frame by frame, beside real game
// servers of the test's own: the browser's tests against the real master and against a
// scripted one share it.
#pragma once

#include "client_fixture.h"
#include "server_fixture.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace va::test {

class BrowsingFixture : public ClientFixture {
protected:
    // A game somebody plays on this machine's port 15050, or on its networks, stays out of the
    // tests' lists.
    void SetUp() override {
        ClientFixture::SetUp();
        client.vars().set("net_localport", "0");
        client.vars().set("net_lan", "0");
    }
    void TearDown() override {
        for (auto& server : servers) server->stop();
    }

    // A server on the arena map named name; extraArgs go to its command line.
    ServerProcess& startServer(const std::string& name,
                               const std::vector<std::string>& extraArgs = {}) {
        serverDirs.push_back(std::make_unique<TempDir>());
        serverDirs.back()->write("arena", arena().text());
        servers.push_back(std::make_unique<ServerProcess>(
            *serverDirs.back(), "set g_map arena\nset sv_name " + name + "\n", extraArgs));
        return *servers.back();
    }

    // Runs refresh and the client's frames until the browser is done; the lines printed.
    Strings refresh() {
        return refreshUntil([this, started = false]() mutable {
            started = started || client.parts().browser.refreshing();
            return started && !client.parts().browser.refreshing();
        });
    }
    // Runs refresh and the client's frames until the master's list is taken; the lines printed.
    Strings refreshList() {
        const uint64_t before = client.console().linesAdded();
        return refreshUntil(
            [this, before] { return has(linesSince(before), "Refreshing server list..."); });
    }
    static bool has(const Strings& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::vector<std::unique_ptr<TempDir>> serverDirs;
    std::vector<std::unique_ptr<ServerProcess>> servers;

private:
    template <typename Done> Strings refreshUntil(Done done) {
        const uint64_t before = client.console().linesAdded();
        client.console().execute("refresh", true);
        for (int i = 0; i < 1000; ++i) {
            client.frame();
            if (done()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return linesSince(before);
    }
};

}  // namespace va::test
