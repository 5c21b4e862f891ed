// A real server, the real client in a window on the shared Xvfb display playing on it, and a
// scripted observer among the spectators (where it draws nothing) that sees the game state.
#pragma once

#include "server_fixture.h"

#include "support/client_process.h"
#include "support/xvfb.h"

#include <functional>
#include <memory>
#include <string>

namespace va::test {

class WatchedWindowFixture : public ServerFixture {
public:
    static constexpr const char* kCaption = "velkor arena";
    static constexpr int kWidth = 640, kHeight = 480;

protected:
    static const XvfbDisplay& display() { return XvfbDisplay::shared(); }
    bool x(const std::vector<std::string>& args) { return xdotool(display(), args); }

    // The observer joins the spectators; then the client starts with the autoexec lines given,
    // connects as name and opens its window.
    void startWatchedClient(const std::string& name, const std::string& autoexec) {
        observer = join("observer");
        observer->send(C2S_SPEC, params({{"arg", ""}}));
        ASSERT_TRUE(observer->waitForText("has become a spectator."));
        dir.write("autoexec.cfg", "set ui_autocfg 0\nset ui_menudown 0\nset name " + name + "\n" +
                                      autoexec +
                                      "connect 127.0.0.1:" + std::to_string(server->port()) + "\n");
        client = std::make_unique<ClientProcess>(display(), dir,
                                                 ClientLaunch{.width = kWidth, .height = kHeight});
        ASSERT_TRUE(waitForWindow(display(), kCaption)) << client->log();
    }

    bool watch(const std::function<bool()>& condition, int ms = 5000) {
        return observer->playUntil(condition, ms);
    }

    std::unique_ptr<ClientProcess> client;
    std::unique_ptr<ScriptedClient> observer;
};

}  // namespace va::test
