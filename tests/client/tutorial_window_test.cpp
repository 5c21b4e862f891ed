// The general tutorial in the real client in a real window on the test's own X display: its
// first narration is drawn whole on the narration panel, word-wrapped into centred rows, and not
// among the notify lines; checked on the client's own screenshot.
#include "support/client_process.h"
#include "support/png_picture.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace va::test {
namespace {

constexpr int kWidth = 800, kHeight = 600;
// The panel's text colours, (1, 1, 0.92) for the newest line and (0.72, 0.72, 0.68) for a line
// still being read above it, as 8-bit channels.
constexpr uint32_t kNewest = 0xffffebu, kOlder = 0xb8b8adu;
constexpr uint32_t kChat = 0x00ff00u;  // vid_chatcolor: server lines among the notify lines

bool narrationText(uint32_t c) { return c == kNewest || c == kOlder; }

// The runs of picture rows that hold narration text: top row, bottom row, leftmost and
// rightmost text pixel.
struct TextRow {
    int top, bottom, left, right;
};

std::vector<TextRow> textRows(const Picture& shot) {
    std::vector<TextRow> rows;
    bool inRow = false;
    for (int y = 0; y < shot.height; ++y) {
        int left = shot.width, right = -1;
        for (int x = 0; x < shot.width; ++x)
            if (narrationText(shot.at(x, y))) {
                left = std::min(left, x);
                right = x;
            }
        if (right < 0) {
            inRow = false;
            continue;
        }
        if (!inRow) rows.push_back({y, y, left, right});
        TextRow& row = rows.back();
        row.bottom = y;
        row.left = std::min(row.left, left);
        row.right = std::max(row.right, right);
        inRow = true;
    }
    return rows;
}

class TutorialWindow : public ::testing::Test {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_DISPLAY(display());
        // The shipped game files, the tutorial and its map among them; a configuration of our own.
        for (const auto& entry : std::filesystem::directory_iterator(VARENA_GAME_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "autoexec.cfg" || name == "vaconfig.cfg") continue;
            ASSERT_EQ(symlink(entry.path().c_str(), dir.file(name).c_str()), 0) << name;
        }
    }

    static const XvfbDisplay& display() { return XvfbDisplay::shared(); }

    TempDir dir;
    std::unique_ptr<ClientProcess> client;
};

TEST_F(TutorialWindow, TheFirstNarrationIsShownWholeInWordWrappedRows) {
    dir.write("autoexec.cfg", "set ui_autocfg 0\nset ui_menudown 0\n"
                              "bind f5 \"screenshot narration.png\"\ndemo tut_general\n");
    client = std::make_unique<ClientProcess>(display(), dir,
                                             ClientLaunch{.width = kWidth, .height = kHeight});
    ASSERT_TRUE(waitForWindow(display(), "velkor arena")) << client->log();
    ASSERT_TRUE(client->waitForLog("Playing demo 'tut_general'.", 10000)) << client->log();
    // The narration's first line reaches the console as it reaches the panel.
    ASSERT_TRUE(client->waitForLog("Welcome! This tutorial", 10000)) << client->log();
    ASSERT_TRUE(xdotool(display(), {"key", "F5"}));
    const Picture shot = client->screenshot("narration.png");
    ASSERT_EQ(shot.width, kWidth) << client->log();

    // "Welcome! This tutorial shows the three weapons, the items, the jump pad, the teleporters
    // and the pit." is wider than the panel: two rows or more, each centred on the screen, so
    // neither end of any row is cut off.
    const std::vector<TextRow> rows = textRows(shot);
    ASSERT_GE(rows.size(), 2u);
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.top);
        // Inside the panel: the lower middle of the screen, 15% of the width in from each side.
        EXPECT_GT(row.top, kHeight / 2);
        EXPECT_LT(row.bottom, kHeight * 86 / 100);
        EXPECT_GT(row.left, kWidth * 15 / 100);
        EXPECT_LT(row.right, kWidth * 85 / 100);
        EXPECT_LE(std::abs((row.left + row.right) - kWidth), 12);
    }
    // The narration is not repeated among the small notify lines at the top.
    EXPECT_EQ(shot.count(0, 0, kWidth, 70, [](uint32_t c) { return c == kChat; }), 0);
}

}  // namespace
}  // namespace va::test
