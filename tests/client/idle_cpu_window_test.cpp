// A client nobody looks at draws few frames, but still plays: minimised or without the keyboard
// focus, the real client in a window on the test's own X display keeps sending its input to a
// real server, which a second, scripted client sees in the states the server sends.
#include "server_fixture.h"

#include "support/client_process.h"
#include "support/xvfb.h"

#include <X11/Xlib.h>

#include <functional>
#include <thread>

namespace va::test {
namespace {

constexpr const char* kCaption = "velkor arena";

// Another program's window, mapped on the display: giving it the focus takes it from the client.
class OtherWindow {
public:
    explicit OtherWindow(const XvfbDisplay& display) {
        m_display = XOpenDisplay(display.name().c_str());
        if (!m_display) return;
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 100, 100, 0, 0, 0);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    ~OtherWindow() {
        if (m_display) XCloseDisplay(m_display);
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    bool takeFocus() {
        if (!m_display) return false;
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
        return true;
    }

private:
    ::Display* m_display = nullptr;
    ::Window m_window = 0;
};

class IdleWindow : public ServerFixture {
protected:
    void SetUp() override { VA_SKIP_WITHOUT_DISPLAY(display()); }

    static const XvfbDisplay& display() { return XvfbDisplay::shared(); }

    // An xdotool window command (windowunmap, windowmap, windowfocus) on the client's window.
    bool onClientWindow(const std::string& command) {
        return xdotool(display(), {"search", "--name", kCaption, command, "%@"});
    }

    // The slot of the one other client on the server, as the watcher sees it; -1 when none sent
    // input yet.
    static int otherSlot(const ScriptedClient& watcher) {
        if (!watcher.haveState()) return -1;
        for (int slot = 0; slot < kMaxPlayers; ++slot)
            if (slot != watcher.localId() && watcher.state().input[slot].cmdseq != 0) return slot;
        return -1;
    }
};

// Each way of looking away caps the frames at one a second: a client that sent input only from its
// frames would send a few commands in three seconds instead of hundreds.
TEST_F(IdleWindow, InputKeepsReachingTheServerWhileNobodyLooks) {
    OtherWindow other(display());
    struct Case {
        const char* name;
        std::function<bool()> lookAway, lookBack;
    };
    const Case cases[] = {
        {"minimised", [&] { return onClientWindow("windowunmap"); },
         [&] { return onClientWindow("windowmap"); }},
        {"unfocused", [&] { return other.takeFocus(); },
         [&] { return onClientWindow("windowfocus"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(
            start());  // a server of its own: a killed client's slot stays taken
        dir.write("autoexec.cfg",
                  "set ui_menudown 0\nconnect 127.0.0.1:" + std::to_string(server->port()) + "\n");
        ClientProcess client(display(), dir,
                             {.pairs = {"vid_maxfps_minimized", "1", "vid_maxfps_unfocused", "1"}});
        ASSERT_TRUE(waitForWindow(display(), kCaption)) << client.log();
        ASSERT_TRUE(client.waitForLog("Connected accepted.", 10000)) << client.log();
        auto watcher = join("Watcher");
        ASSERT_TRUE(watcher->waitFor([&] { return otherSlot(*watcher) >= 0; })) << server->log();
        const int slot = otherSlot(*watcher);

        ASSERT_TRUE(c.lookAway());
        watcher->pump(1000);  // the client reads the change at its next frame
        const uint32_t before = watcher->state().input[slot].cmdseq;
        watcher->pump(3000);
        const uint32_t taken = watcher->state().input[slot].cmdseq - before;
        EXPECT_GT(taken, 40u) << "commands the server took in three seconds\n" << client.log();

        ASSERT_TRUE(c.lookBack());
        watcher->pump(500);
        EXPECT_TRUE(client.running()) << client.log();
    }
}

}  // namespace
}  // namespace va::test
