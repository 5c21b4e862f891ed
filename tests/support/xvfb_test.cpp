/*
 * Checks the Xvfb support: xdotool input reaches the shared display, failures are reported, two
 * displays running at once get different numbers, and destroying a display ends its server and
 * removes its socket. Each test skips when no display or no xdotool is available.
 */
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <filesystem>

namespace va::test {
namespace {

// Builds the same socket path the support code checks, so the test can see from outside that the
// server created and removed it.
std::string socketOf(const XvfbDisplay& display) {
    return "/tmp/.X11-unix/X" + std::to_string(display.number());
}

TEST(XvfbSupportTest, TheDisplayTakesInputFromXdotool) {
    const XvfbDisplay& display = XvfbDisplay::shared();
    VA_SKIP_WITHOUT_DISPLAY(display);
    std::string where;
    ASSERT_TRUE(xdotool(display, {"getmouselocation"}, &where)) << display.log();
    ASSERT_TRUE(xdotool(display, {"mousemove", "100", "200"}));
    ASSERT_TRUE(xdotool(display, {"getmouselocation"}, &where));
    // rfind with position 0 checks that the output starts with the expected coordinates.
    EXPECT_EQ(where.rfind("x:100 y:200 ", 0), 0u) << where;
}

TEST(XvfbSupportTest, XdotoolReportsFailure) {
    const XvfbDisplay& display = XvfbDisplay::shared();
    VA_SKIP_WITHOUT_DISPLAY(display);
    EXPECT_FALSE(xdotool(display, {"no-such-command"}));
    EXPECT_FALSE(waitForWindow(display, "no window has this title", 200));
}

TEST(XvfbSupportTest, DisplaysRunningAtOnceHaveTheirOwnNumbers) {
    XvfbDisplay first;
    // Only the first display is checked for support. The second must then start as well, on a
    // different number.
    VA_SKIP_WITHOUT_DISPLAY(first);
    XvfbDisplay second;
    ASSERT_TRUE(second.available()) << second.error();
    EXPECT_NE(first.name(), second.name());
    EXPECT_TRUE(xdotool(first, {"getmouselocation"}));
    EXPECT_TRUE(xdotool(second, {"getmouselocation"}));
}

TEST(XvfbSupportTest, TheServerEndsWithItsDisplay) {
    pid_t pid = -1;
    std::string socket;
    {
        XvfbDisplay display;
        VA_SKIP_WITHOUT_DISPLAY(display);
        pid = display.pid();
        socket = socketOf(display);
        ASSERT_TRUE(std::filesystem::exists(socket));
    }
    // kill with signal 0 sends nothing and only looks up the pid. ESRCH is expected only once the
    // process has exited and been waited for.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(std::filesystem::exists(socket));
}

}  // namespace
}  // namespace va::test
