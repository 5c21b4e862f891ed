// A player in a game on a real server is asked before a demo takes them out of it, and is asked
// back into that game when the demo ends.
#include "demo_fixture.h"
#include "server_fixture.h"

#include <thread>

namespace va::test {
namespace {

// Each test begins connected to a running server, with a demo file named d.dem in the client's
// directory. The server starts first, so that connect() has a port to reach.
class LeaveQuestion : public ServerFixture {
protected:
    void SetUp() override {
        start();
        m_surroundings.start(client, dir.path());
        files.write("d.dem", 10);
        client.parts().connection.connect(address());
        ASSERT_EQ(client.parts().connection.state(), kConnected);
    }

    std::string address() const { return "127.0.0.1:" + std::to_string(server->port()); }

    // Only a whole line that matches exactly counts; a text inside a longer line does not.
    bool consoleHas(const std::string& text) {
        for (size_t i = 0; i < client.console().lineCount(); ++i)
            if (client.console().line(i).text == text) return true;
        return false;
    }

    // Runs frames for as long as the demo plays, capped at 2000 frames of 2 ms each, so a demo
    // that never ends cannot hang the test.
    void playToTheEnd() {
        for (int i = 0; i < 2000 && client.parts().connection.state() == kPlayback; ++i) {
            client.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    ClientApp client;
    DemoFiles files{dir};

private:
    ClientSurroundings m_surroundings;
};

TEST_F(LeaveQuestion, ADemoAsksFirstAndNoKeepsTheGame) {
    client.console().execute("demo d.dem", true);
    EXPECT_EQ(client.parts().connection.state(), kConnected);
    EXPECT_TRUE(consoleHas("Leave the game on " + address() + " to watch 'd.dem'? (y/n)"));
    EXPECT_TRUE(client.parts().bindings.promptOpen());
    EXPECT_EQ(client.console().inputLine(), "answer ");
    OverlayView view;
    client.parts().overlay.fill(view, ScreenArea{});
    ASSERT_EQ(view.narration.size(), 1u);  // the question, large
    EXPECT_NE(view.narration[0].find("to watch 'd.dem'? (y/n)"), std::string::npos);

    client.console().execute("answer maybe", true);
    EXPECT_TRUE(consoleHas("Please answer y or n."));
    client.console().execute("answer n", true);
    EXPECT_EQ(client.parts().connection.state(), kConnected);
    // Once "n" has been answered, the question is closed, and a late "y" neither leaves the game
    // nor starts the demo.
    client.console().execute("answer y", true);  // the question is gone
    EXPECT_TRUE(consoleHas("There is no question to answer."));
    EXPECT_EQ(client.parts().connection.state(), kConnected);
}

// The demo file is checked before anything is asked: a missing file only logs an error, and the
// game and the prompt stay as they were.
TEST_F(LeaveQuestion, AMissingDemoIsNoReasonToLeave) {
    client.console().execute("demo missing.dem", true);
    EXPECT_TRUE(consoleHas("error: couldn't play 'missing.dem'."));
    EXPECT_EQ(client.parts().connection.state(), kConnected);
    EXPECT_FALSE(client.parts().bindings.promptOpen());
}

TEST_F(LeaveQuestion, YesPlaysTheDemoAndItsEndOffersTheWayBack) {
    client.console().execute("demo d.dem", true);
    // The answer is read without regard to case: "Y" starts playback.
    client.console().execute("answer Y", true);
    ASSERT_EQ(client.parts().connection.state(), kPlayback);
    playToTheEnd();
    ASSERT_EQ(client.parts().connection.state(), kDisconnected);
    EXPECT_TRUE(consoleHas("The demo is over. Back to the game on " + address() + "? (y/n)"));
    EXPECT_TRUE(client.parts().bindings.promptOpen());
    // Once the demo is over, the client is disconnected with the menu up, and answering "y"
    // reconnects to the address it left.
    EXPECT_EQ(client.vars().get("ui_menudown"), "1");
    client.console().execute("answer y", true);
    EXPECT_EQ(client.parts().connection.state(), kConnected);
}

}  // namespace
}  // namespace va::test
