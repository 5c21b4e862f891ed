// Demo playback and recording without a window or a server: files the tests write through the
// game's recorder or byte by byte, played by the frame steps that run headless.
#include "demo_fixture.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace va::test {
namespace {

// Each test writes its demo into the base fixture's temporary directory through files, starts it
// with the demo command and then drives client.frame() itself; the helpers below only read the
// connection's state and the console.
class Demos : public ClientFixture {
protected:
    // The gameseq of the game state the connection holds now, which tells the tests which recorded
    // state playback has applied so far.
    uint32_t heldSeq() { return client.parts().connection.gameState().gameseq; }

    // Frames about 5 ms apart until the demo ends; the gameseq held after each frame that
    // still played.
    std::vector<uint32_t> playToTheEnd(int maxFrames = 2000) {
        std::vector<uint32_t> seen;
        // The frame cap turns a demo that never ends into a failed test instead of a hang, and the
        // 5 ms sleep lets wall time pass so demo time advances at the current demoscale.
        for (int i = 0; i < maxFrames && client.parts().connection.state() == kPlayback; ++i) {
            client.frame();
            // Checked again after the frame, so the frame that ends playback adds no gameseq to
            // the list.
            if (client.parts().connection.state() == kPlayback) seen.push_back(heldSeq());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return seen;
    }

    // Matches the text anywhere in any line still held, including lines printed by earlier
    // commands of the same test.
    bool consoleHas(const std::string& text) {
        for (size_t i = 0; i < client.console().lineCount(); ++i)
            if (client.console().line(i).text.find(text) != std::string::npos) return true;
        return false;
    }

    // Built from the base fixture's dir, which already exists here; the constructor writes the map
    // "room" that DemoFiles::write names as its world.
    DemoFiles files{dir};
};

// write("d.dem", 30) records gameseq 1 to 31 at times 1000 to 1990, slot 2, and messages after
// states 10, 20 and 30, each stamped with that state's time.
TEST_F(Demos, ADemoPlaysItsStatesAndMessagesAtTheirTimes) {
    files.write("d.dem", 30);
    EXPECT_EQ(run("demo d.dem"), (Strings{"Playing demo 'd.dem'."}));
    ASSERT_EQ(client.parts().connection.state(), kPlayback);
    EXPECT_EQ(client.vars().get("cl_follow"), "2");  // the recorded player's slot
    EXPECT_TRUE(client.parts().connection.world().loaded());

    const auto started = std::chrono::steady_clock::now();
    std::vector<uint32_t> seen;
    // Set if "message 10" shows up while the held gameseq is still below 11, which the expectation
    // at the end forbids.
    bool messageBeforeItsState = false;
    for (int i = 0; i < 2000 && client.parts().connection.state() == kPlayback; ++i) {
        client.frame();
        // Leaving before push_back keeps the gameseq held after playback ended out of seen.
        if (client.parts().connection.state() != kPlayback) break;
        // "message 10" is stamped with the time of the state with gameseq 11.
        if (consoleHas("message 10") && heldSeq() < 11) messageBeforeItsState = true;
        seen.push_back(heldSeq());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(consoleHas("Demo finished."));
    EXPECT_EQ(client.parts().connection.state(), kDisconnected);
    // Playback never steps back to an older state, and with frames about 5 ms apart 30 states
    // yield far more than 20 samples.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.size(), 20u);
    EXPECT_TRUE(consoleHas("message 30"));
    EXPECT_FALSE(messageBeforeItsState);
    // 30 states 33 ms apart take about a second at demoscale 1.
    EXPECT_GT(took, std::chrono::milliseconds(800));
    // 30 × 33 = 990 ms of demo time, so 800 to 3000 ms of wall time passes.
    EXPECT_LT(took, std::chrono::milliseconds(3000));
}

// long.dem spans 300 × 33 = 9900 ms of demo time, enough for both paced measurements and the
// freeze that follows without reaching the end.
TEST_F(Demos, DemoscaleSetsThePaceAndZeroFreezes) {
    files.write("long.dem", 300);
    const struct {
        const char* scale;
        int wallMs;  // how long 400 ms of demo time take
    } cases[] = {{"2", 200}, {"0.5", 800}};
    for (const auto& c : cases) {
        run("demo long.dem");
        client.vars().set("demoscale", c.scale);
        // One frame applies the new scale before the starting demo time is taken, so the
        // measurement runs at that scale only.
        client.frame();
        const uint32_t from = client.parts().demos.demoTime();
        const auto started = std::chrono::steady_clock::now();
        while (client.parts().demos.demoTime() - from < 400) {
            client.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count();
        // The window is 70 % to 150 % plus 50 ms: for scale 2 that is 140 to 350 ms, for 0.5 it is
        // 560 to 1250 ms.
        EXPECT_GT(took, c.wallMs * 0.7) << c.scale;
        EXPECT_LT(took, c.wallMs * 1.5 + 50) << c.scale;
    }
    // The demo started for the 0.5 case is still playing here, so freezing it is tested mid-file.
    client.vars().set("demoscale", "0");
    client.frame();
    const uint32_t frozen = client.parts().demos.demoTime();
    const uint32_t seq = heldSeq();
    // About 200 ms of wall time at scale 0, during which neither demo time nor the held state may
    // move.
    for (int i = 0; i < 20; ++i) {
        client.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(client.parts().demos.demoTime(), frozen);
    EXPECT_EQ(heldSeq(), seq);
    client.vars().set("demoscale", "1");
    client.frame();
    // After one frame at scale 1 the clock stands less than 50 ms past the frozen time, so the
    // paused 200 ms were not counted.
    EXPECT_LT(client.parts().demos.demoTime() - frozen, 50u);  // resumes where it stood
}

// A count of 0 writes the header, the world and the first state only; one frame is enough to reach
// the end.
TEST_F(Demos, AHeaderOnlyDemoEndsAtOnce) {
    files.write("still.dem", 0);
    run("demo still.dem");
    client.frame();
    EXPECT_TRUE(consoleHas("Demo finished."));
    EXPECT_EQ(client.parts().connection.state(), kDisconnected);
}

TEST_F(Demos, BrokenHeadersAreRefusedAndTheClientCarriesOn) {
    const std::string version = record(DEMOH_VERSION, DEMO_VERSION, "");
    const std::string world = record(DEMOH_WORLD, 2, "room");
    const StateBytes state = demoState(1000, 1);
    const struct {
        const char* name;
        std::string bytes;
        const char* expression;
    } cases[] = {
        {"foreign", "hello world, this is not a demo file", "m_demos.read (buf, len, tag1, tag2)"},
        {"empty", "", "m_demos.read (buf, len, tag1, tag2)"},
        {"version 2", record(DEMOH_VERSION, 2, ""),
         "len == 0 && tag1 == DEMOH_VERSION && tag2 == DEMO_VERSION"},
        {"no world", version, "m_demos.read (buf, len, tag1, tag2)"},
        {"state first", version + record(DEMOH_GS, 1000, stateText(state)), "tag1 == DEMOH_WORLD"},
        {"slot 9", version + record(DEMOH_WORLD, 9, "room"), "tag2 < MAX_PLAYERS"},
        {"map outside", version + record(DEMOH_WORLD, 2, "../room"), "loadWorld (mapname)"},
        {"no map", version + record(DEMOH_WORLD, 2, "nothere"), "loadWorld (mapname)"},
        {"no state", version + world, "m_demos.read ((char*)&gs(), len, tag1, tag2)"},
        {"short state", version + world + record(DEMOH_GS, 1000, std::string(100, 'x')),
         "len == sizeof(GameState)"},
        {"delta first", version + world + record(DEMOH_GSDELTA, 1000, stateText(state)),
         "tag1 == DEMOH_GS"},
        {"wrong time", version + world + record(DEMOH_GS, 5, stateText(state)),
         "tag2 == gs().game_time()"},
    };
    // Every case overwrites the same bad.dem, so each run sees only its own bytes.
    for (const auto& c : cases) {
        dir.write("bad.dem", c.bytes);
        const Strings lines = run("demo bad.dem");  // a map that does not load says why first
        // The first line announces the demo and the last names the failed check; the map cases
        // print their reason in between.
        ASSERT_GE(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines.front(), "Playing demo 'bad.dem'.") << c.name;
        EXPECT_EQ(lines.back(), std::string("verification failed: ") + c.expression) << c.name;
        EXPECT_EQ(client.parts().connection.state(), kDisconnected) << c.name;
        EXPECT_FALSE(client.parts().connection.world().loaded()) << c.name;
        // The console still runs commands after each refused demo.
        EXPECT_EQ(run("echo alive"), (Strings{"alive"})) << c.name;
    }
    // A file that cannot be opened gives a single error line and no verification message.
    EXPECT_EQ(run("demo missing.dem"), (Strings{"error: couldn't play 'missing.dem'."}));
}

// Each case keeps the 20-state recording whole and damages or extends only its end.
TEST_F(Demos, ABrokenBodyPlaysWhatItHolds) {
    files.write("d.dem", 20);
    const std::string whole = dir.read("d.dem");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut in a record", whole.substr(0, whole.size() - 5)},
        {"a record longer than any state",
         whole + record(DEMOH_MSG, 2000, "").substr(0, 8) + "\xff\xff\xff\x7f"},
        {"a delta that is no state", whole + record(DEMOH_GSDELTA, 2000, "\x01\x02")},
    };
    for (const auto& c : cases) {
        dir.write("cut.dem", c.bytes);
        run("demo cut.dem");
        const std::vector<uint32_t> seen = playToTheEnd();
        EXPECT_TRUE(consoleHas("Demo finished.")) << c.name;
        ASSERT_FALSE(seen.empty()) << c.name;
        // The states before the damage still play: the held gameseq reaches at least 20.
        EXPECT_GE(seen.back(), 20u) << c.name;
    }
    // Checked once after all three cases, so it holds if any of them printed it.
    EXPECT_TRUE(consoleHas("Skipping a broken demo record."));
}

// A record dated 0xffffffff used to stop the queue for good while every later record was queued
// as a whole state. Now it waits no more than the longest gap a recording can hold, the file's
// end ends playback, and the queue stays short.
TEST_F(Demos, ARecordDatedFarAheadNeitherStopsPlaybackNorFillsMemory) {
    // States 3 to 2999 carry gameseq equal to i and times 1003 to 3999, all after the state dated
    // 0xffffffff.
    std::vector<StateBytes> states = {demoState(1000, 1), demoState(0xffffffffu, 2, 1)};
    for (uint32_t i = 3; i < 3000; ++i) states.push_back(demoState(1000 + i, i, uint8_t(i)));
    files.writeStates("far.dem", states);
    client.vars().set("demoscale", "20");  // the ten seconds it waits pass in half a second
    run("demo far.dem");
    const auto started = std::chrono::steady_clock::now();
    // The higher cap leaves frames enough for about 3000 states.
    playToTheEnd(20000);
    EXPECT_TRUE(consoleHas("Demo finished."));
    EXPECT_EQ(client.parts().connection.state(), kDisconnected);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

// Slot 0, one whole state at 1000 and two messages, the second dated 1500 ms after that only
// state.
TEST_F(Demos, MessagesAfterTheLastStateArePrintedBeforeTheEnd) {
    const StateBytes first = demoState(1000, 1);
    const std::string bytes =
        record(DEMOH_VERSION, DEMO_VERSION, "") + record(DEMOH_WORLD, 0, "room") +
        record(DEMOH_GS, 1000, stateText(first)) + record(DEMOH_MSG, 1000, "said at the start") +
        record(DEMOH_MSG, 2500, "said after the last state");
    dir.write("talk.dem", bytes);
    run("demo talk.dem");
    // Only lines printed from here on are compared, so the "Playing demo" line cannot interfere.
    const uint64_t before = client.console().linesAdded();
    playToTheEnd();
    const Strings printed = linesSince(before);
    // Gives the index of the first line equal to text, or printed.size() when none is.
    const auto at = [&](const std::string& text) {
        return std::find(printed.begin(), printed.end(), text) - printed.begin();
    };
    // Without this check the comparisons below could pass between two absent lines, both at
    // printed.size().
    ASSERT_LT(at("said after the last state"), long(printed.size()));
    EXPECT_LT(at("said at the start"), at("said after the last state"));
    EXPECT_LT(at("said after the last state"), at("Demo finished."));
}

// Gameseq 5, 6, 3, 7: the 3 arrives after 6 is held, is skipped with a console line, and 7 still
// plays.
TEST_F(Demos, StatesOutOfSequenceAreSkipped) {
    files.writeStates("order.dem", {demoState(1000, 5), demoState(1033, 6), demoState(1066, 3),
                                    demoState(1100, 7)});
    run("demo order.dem");
    const std::vector<uint32_t> seen = playToTheEnd();
    EXPECT_TRUE(consoleHas("order messed up: 3 < 6"));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 7u);
}

// No connection, no playback and no recording, so each command answers with its refusal or its
// usage.
TEST_F(Demos, RecordAndStopNeedSomethingToRecord) {
    EXPECT_EQ(run("record x.dem"), (Strings{"Can't 'record', not connected."}));
    EXPECT_EQ(run("stop"), (Strings{"Can't 'stop', not recording."}));
    EXPECT_EQ(run("record")[0], "Usage: record [demofile]");
    EXPECT_EQ(run("demo")[0], "Usage: demo [demofile]");
}

// Recording during playback writes again.dem from the states playback applies, so it should decode
// to the same list as d.dem.
TEST_F(Demos, PlayingWhileRecordingWritesTheSameStatesAgain) {
    files.write("d.dem", 40);
    run("demo d.dem");
    EXPECT_EQ(run("record again.dem"), (Strings{"Recording demo 'again.dem'."}));
    playToTheEnd();
    EXPECT_EQ(run("stop"), (Strings{"Stopped recording."}));
    // The same states in the same order: the decoded files agree state by state.
    const DecodedDemo original = decodeDemo(dir.file("d.dem")),
                      again = decodeDemo(dir.file("again.dem"));
    EXPECT_EQ(again.states.size(), original.states.size());
    EXPECT_TRUE(again.states == original.states);
    ASSERT_EQ(again.messages.size(), original.messages.size());
    // Only the message texts are compared, not the times stamped on them.
    for (size_t i = 0; i < again.messages.size(); ++i)
        EXPECT_EQ(again.messages[i].second, original.messages[i].second);
}

TEST_F(Demos, AFullDiskStopsTheRecordingAndWhatWasWrittenPlays) {
    files.write("d.dem", 60);
    run("demo d.dem");
    // Room for the header and a few states.
    const off_t limit = off_t(3 * kDemoRecordHeaderSize + 4 + kGameStateSize + 120);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
    // test process.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &small);
    run("record full.dem");
    playToTheEnd();
    // The old limit and handler come back before any check that could return from the test early.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(consoleHas("error: couldn't write to demo 'full.dem', stopped recording."));
    EXPECT_FALSE(client.parts().demos.recording());
    run("demo full.dem");
    // The truncated full.dem must still pass the header checks and play past its first state.
    const std::vector<uint32_t> seen = playToTheEnd();
    EXPECT_FALSE(consoleHas("verification failed"));
    EXPECT_TRUE(consoleHas("Demo finished."));
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(seen.back(), 1u);
}

TEST_F(Demos, AHeaderThatCannotBeWrittenEndsTheGameNotTheProgram) {
    files.write("d.dem", 10);
    // Writes to /dev/full fail for lack of space, so the very first header write of the recording
    // fails.
    ASSERT_EQ(symlink("/dev/full", dir.file("full.dem").c_str()), 0);
    run("demo d.dem");
    const Strings lines = run("record full.dem");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "verification failed: m_demos.write (0, 0, DEMOH_VERSION, DEMO_VERSION)");
    EXPECT_FALSE(client.parts().demos.recording());
    EXPECT_EQ(client.parts().connection.state(), kDisconnected);
}

// With timedemo set, frame n holds gameseq n + 1: 50 frames apply the 50 differences and the 51st
// ends playback.
TEST_F(Demos, TimedemoPlaysOneStatePerFrameAndReportsTheRate) {
    files.write("d.dem", 50);
    client.vars().set("timedemo", "1");
    run("demo d.dem");
    // The rate report goes to stdout as well as the console; the capture checks it starts with the
    // frame count and mentions fps.
    testing::internal::CaptureStdout();
    int frames = 0;
    while (client.parts().connection.state() == kPlayback && frames < 1000) {
        client.frame();
        ++frames;
        if (frames <= 50) EXPECT_EQ(heldSeq(), uint32_t(frames + 1));
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(frames, 51);
    EXPECT_EQ(printed.rfind("50 frames ", 0), 0u) << printed;
    EXPECT_NE(printed.find(" fps"), std::string::npos);
    EXPECT_TRUE(consoleHas("50 frames "));
}

}  // namespace
}  // namespace va::test
