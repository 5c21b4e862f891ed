// A demo's narration: how long each line stays on screen, what hostile text becomes, and how
// playback hands narration to its panel while server lines stay notify lines.
#include "demo_fixture.h"

#include "client/narration.h"
#include "render/overlay_view.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace va::test {
namespace {

using Lines = std::vector<std::string>;

TEST(Narration, ALineStaysAsLongAsItTakesToReadAndTheNewestUntilTheNext) {
    Narration narration;
    const std::string first(40, 'a');  // 1 s + 40 x 60 ms = 3.4 s
    narration.add(first, 1000);
    EXPECT_EQ(narration.shown(1000), (Lines{first}));
    EXPECT_EQ(narration.shown(60000), (Lines{first}));  // nothing newer came
    narration.add("next", 2000);
    EXPECT_EQ(narration.shown(4399), (Lines{first, "next"}));  // still being read
    EXPECT_EQ(narration.shown(4400), (Lines{"next"}));
    narration.clear();
    EXPECT_TRUE(narration.shown(4400).empty());
}

TEST(Narration, AtMostAFewLinesAreKeptTheOldestGoFirst) {
    Narration narration;
    for (int i = 0; i < 10; ++i) narration.add("line " + std::to_string(i), 1000);
    EXPECT_EQ(narration.shown(1000), (Lines{"line 6", "line 7", "line 8", "line 9"}));
}

TEST(Narration, HostileTextKeepsPrintableCharactersAndIsCutAtABlank) {
    EXPECT_EQ(Narration::cleanLine("take\x1b[2J the\r\n armour\x7f"), "take[2J the armour");
    std::string longLine;
    while (longLine.size() < 2000) longLine += "word ";
    const std::string cut = Narration::cleanLine(longLine);
    EXPECT_LE(cut.size(), Narration::kMaxLineLength);
    EXPECT_EQ(cut.substr(cut.size() - 4), "word");
    EXPECT_EQ(Narration::cleanLine(std::string(1000, 'x')).size(), Narration::kMaxLineLength);
    Narration narration;
    narration.add("\x01\x02   ", 0);  // nothing left to read
    EXPECT_TRUE(narration.shown(0).empty());
}

class DemoNarration : public ClientFixture {
protected:
    // A short demo: a narration line and a server line at its start, states for half a second.
    void writeDemo(const std::string& narration) {
        const DemoFiles room(dir);  // the map the demo plays on
        DemoRecorder recorder;
        std::string failed;
        const StateBytes first = demoState(1000, 1);
        recorder.start(std::make_unique<std::ofstream>(dir.file("n.dem"), std::ios::binary), "room",
                       0, first.data(), failed);
        recorder.addMessage(kDemoNarrationMark + narration, 1000);
        recorder.addMessage("'tutor' railed 'target'.", 1000);
        for (uint32_t i = 1; i <= 15; ++i)
            recorder.addState(demoState(1000 + 33 * i, 1 + i).data());
        recorder.stop();
    }

    OverlayView view() {
        OverlayView v;
        client.parts().overlay.fill(v, ScreenArea{});
        return v;
    }

    static bool shows(const ConsoleView& console, const std::string& text) {
        return std::any_of(console.lines.begin(), console.lines.end(),
                           [&](const ConsoleEntry& e) { return e.text == text; });
    }
};

TEST_F(DemoNarration, NarrationGoesToItsPanelServerLinesStayNotifyLines) {
    const std::string line = "Welcome! This tutorial shows the three weapons.";
    writeDemo(line + "\x07");
    run("set ui_menudown 0");
    run("demo n.dem");
    client.frame();
    const OverlayView shown = view();
    EXPECT_EQ(shown.narration, (Lines{line}));
    EXPECT_FALSE(shown.console.down);
    EXPECT_FALSE(shows(shown.console, line));  // not among the notify lines
    EXPECT_TRUE(shows(shown.console, "'tutor' railed 'target'."));
    // The scroll-back keeps it, to be read again.
    run("set ui_condown 1");
    EXPECT_TRUE(shows(view().console, line));
}

TEST_F(DemoNarration, TheMenuClosesForTheDemoAndComesBackAtItsEnd) {
    writeDemo("Narration.");
    run("demo n.dem");
    EXPECT_EQ(client.vars().get("ui_menudown"), "0");
    for (int i = 0; i < 2000 && client.parts().connection.state() == kPlayback; ++i) {
        client.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(client.parts().connection.state(), kDisconnected);
    EXPECT_EQ(client.vars().get("ui_menudown"), "1");
    EXPECT_TRUE(view().narration.empty());               // nothing of it over the title
    EXPECT_FALSE(client.parts().bindings.promptOpen());  // no game was left: nothing to go back to
}

}  // namespace
}  // namespace va::test
