// Demos on the client: record writes what the connection delivers, demo plays a file back
// through the held state at the speed of demoscale, and timedemo plays one recorded state per
// frame to measure the client. The file logic is the recorder's and the player's (net); this
// component ties them to the connection and the console.
#pragma once

#include "client/command_table.h"
#include "client/connection.h"
#include "net/demo_file.h"
#include "net/demo_player.h"

namespace va {

class DemoPlayback {
public:
    DemoPlayback(Console& console, VarStore& vars, Connection& connection);

    void start(FileSystem& files) { m_files = &files; }
    void registerVars();
    void registerCommands();

    bool recording() const { return m_recorder.isRecording(); }
    uint32_t demoTime() const { return m_player.time(); }
    bool timedemo() const { return m_vars.getInt("timedemo") != 0; }
    // One step of playback, in the pump while a demo plays: due states become the held state,
    // due server lines are printed; the end of the file ends playback.
    void playbackStep();
    // Leaving a game or demo: playback stops (a recording goes on into the next game).
    void reset() { m_player.close(); }

    // What the connection delivers goes into a recording.
    void recordState(const uint8_t* state);
    // Server text is drawn in its own colour, and goes into a demo being recorded.
    void printServerText(const std::string& text);

private:
    void cmdRecord(const Tokens& tokens);
    void cmdDemo(const Tokens& tokens);
    void cmdStop(const Tokens& tokens);
    void recordMessage(const std::string& text);
    void stopFailedRecording();
    void verificationFailed(const std::string& expression);
    void applyDueStates();
    void finish();

    Console& m_console;
    VarStore& m_vars;
    Connection& m_connection;
    FileSystem* m_files = nullptr;
    DemoRecorder m_recorder;
    std::string m_recordName;
    DemoPlayer m_player;
    uint32_t m_timedemoFrames = 0, m_timedemoStart = 0;
    CommandSet m_commands;
};

}  // namespace va
