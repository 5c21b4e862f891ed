// Demos on the client: record writes what the connection delivers, demo plays a file back
// through the held state at the speed of demoscale, and timedemo plays one recorded state per
// frame to measure the client. The file logic is the recorder's and the player's (net); this
// component ties them to the connection, the console and the narration panel. A player in a game
// is asked before a demo takes them out of it, and offered the way back when it ends.
#pragma once

#include "client/connection.h"
#include "client/narration.h"
#include "client/question.h"
#include "client/screenshots.h"
#include "console/command_table.h"
#include "net/demo_file.h"
#include "net/demo_player.h"

namespace va {

inline constexpr const char* kTimedemoScreenshot = "timedemo.png";

class DemoPlayback : public ClientComponent {
public:
    DemoPlayback(Console& console, Connection& connection, Narration& narration, Question& question,
                 Screenshots& screenshots);

    void start(const ClientStart& start) override { m_files = &start.files; }
    VarTable* varTable() override { return &m_table; }
    void registerCommands(HelpTable& help) override;
    // While a demo plays, the frame's time is the demo's; a timedemo's named frame is pictured.
    void frame(const FrameStep& step) override;

    bool recording() const { return m_recorder.isRecording(); }
    uint32_t demoTime() const { return m_player.time(); }
    bool timedemo() const { return m_timedemo.on(); }
    // One step of playback, in the pump while a demo plays: due states become the held state,
    // due server lines are printed; the end of the file ends playback.
    void playbackStep();
    // Leaving a game or demo: playback stops (a recording goes on into the next game).
    void reset() override {
        m_player.close();
        m_narration.clear();
    }

    // What the connection delivers goes into a recording; server text is drawn in its own
    // colour, and goes into it too.
    void heldStateReplaced(const uint8_t* state) override { recordState(state); }
    void serverText(const std::string& text, const std::string&) override { printServerText(text); }

private:
    void cmdRecord(const Tokens& tokens);
    void cmdDemo(const Tokens& tokens);
    void play(const std::string& name);
    std::unique_ptr<std::istream> openDemo(const std::string& name);
    void narrate(const std::string& text);
    void offerTheWayBack();
    void cmdStop(const Tokens& tokens);
    void recordMessage(const std::string& text);
    void stopFailedRecording();
    void verificationFailed(const std::string& expression);
    void applyDueStates();
    void printDueMessages(uint32_t until);
    void finish();
    void recordState(const uint8_t* state);
    void printServerText(const std::string& text);
    // True in the timedemo frame timedemo_screenshot names, whose picture is to be written to
    // kTimedemoScreenshot.
    bool timedemoScreenshotDue() const;

    Console& m_console;
    Connection& m_connection;
    Narration& m_narration;
    Question& m_question;
    Screenshots& m_screenshots;
    FileSystem* m_files = nullptr;
    bool m_leftAGame = false;  // a game was left for this demo: its end offers the way back
    DemoRecorder m_recorder;
    std::string m_recordName;
    DemoPlayer m_player;
    uint32_t m_timedemoFrames = 0, m_timedemoStart = 0;

    VarTable m_table;
    const FloatVar& m_speed = m_table.add<FloatVar>(
        {"demoscale", "1.0", 0, "How fast demos play: 1 as recorded, 2 twice as fast."});
    const IntVar& m_timedemo =
        m_table.add<IntVar>({"timedemo", "0", 0,
                             "1: a demo plays one recorded state per frame, as fast as frames go,\n"
                             "and its frame rate is printed at the end."});
    const IntVar& m_timedemoScreenshot = m_table.add<IntVar>(
        {"timedemo_screenshot", "0", var_flags::kNotSaved,
         "The timedemo frame (from 1) whose picture is written to \"timedemo.png\", 0 for none:\n"
         "the same recorded state from every build, to compare how they draw it."});
    const IntVar& m_debug = m_table.add<IntVar>(
        {"debugdemo", "0", var_flags::kNotSaved, "1: prints every record a demo plays."});
    const IntVar& m_follow = m_table.use<IntVar>("cl_follow");
    const TextVar& m_lastConnect = m_table.use<TextVar>("net_lastconnect");
    const IntVar& m_menuDown = m_table.use<IntVar>("ui_menudown");
    CommandSet m_commands;
};

}  // namespace va
