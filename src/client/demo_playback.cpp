#include "client/demo_playback.h"

#include "client/written_files.h"
#include "console/file_system.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <limits>

namespace va {
DemoPlayback::DemoPlayback(Console& console, Connection& connection, Narration& narration,
                           Question& question, Screenshots& screenshots)
    : m_console(console), m_connection(connection), m_narration(narration), m_question(question),
      m_screenshots(screenshots) {}

void DemoPlayback::frame(const FrameStep&) {
    if (m_connection.state() != kPlayback) return;
    m_connection.setFrameTime(demoTime());
    if (timedemoScreenshotDue()) m_screenshots.request(kTimedemoScreenshot);
}

void DemoPlayback::registerCommands(HelpTable& help) {
    static const CommandRow<DemoPlayback> kRows[] = {
        {"demo", 2, &DemoPlayback::cmdDemo, nullptr, "Usage: demo [demofile]\nPlay a demo."},
        {"record", 2, &DemoPlayback::cmdRecord, nullptr,
         "Usage: record [demofile]\nRecord a demo."},
        {"stop", 1, &DemoPlayback::cmdStop, nullptr, "Usage: stop\nStop recording a demo."},
    };
    m_commands.add<DemoPlayback>(m_console, help, this, kRows);
}

void DemoPlayback::cmdRecord(const Tokens& tokens) {
    std::ostream& out = m_console.out();
    if (m_connection.state() == kDisconnected) {
        out << "Can't '" << tokens[0] << "', not connected." << std::flush;
        return;
    }
    const std::string& name = tokens[1];
    if (refusedOutside(out, name, "error: couldn't record '" + name + "'.")) return;
    std::unique_ptr<std::ostream> file = m_files->openWriteBinary(name);
    if (!file || file->fail()) {
        out << "error: couldn't record '" << name << "'." << std::flush;
        return;
    }
    out << "Recording demo '" << name << "'." << std::flush;
    std::string failedWrite;
    if (!m_recorder.start(std::move(file), m_connection.worldName(),
                          uint32_t(std::max(m_connection.localId(), 0)),
                          m_connection.snapshots().state().data(), failedWrite)) {
        verificationFailed(failedWrite);
        return;
    }
    m_recordName = name;
}

void DemoPlayback::cmdStop(const Tokens& tokens) {
    if (!m_recorder.isRecording()) {
        m_console.out() << "Can't '" << tokens[0] << "', not recording." << std::flush;
        return;
    }
    m_recorder.stop();
    m_console.out() << "Stopped recording." << std::flush;
}

void DemoPlayback::recordState(const uint8_t* state) {
    if (m_recorder.isRecording() && !m_recorder.addState(state)) stopFailedRecording();
}

void DemoPlayback::recordMessage(const std::string& text) {
    if (m_recorder.isRecording() &&
        !m_recorder.addMessage(text, m_connection.gameState().game_time))
        stopFailedRecording();
}

void DemoPlayback::printServerText(const std::string& text) {
    m_console.setLineClass(1);
    m_console.out() << text << std::flush;
    m_console.setLineClass(0);
    recordMessage(text);
}

// A full disk ends the recording, not the game; what was written so far still plays.
void DemoPlayback::stopFailedRecording() {
    m_recorder.stop();
    m_console.out() << "error: couldn't write to demo '" << m_recordName << "', stopped recording."
                    << std::flush;
}

// A demo that is not what it claims: the player hears why and is back in the menu's world.
void DemoPlayback::verificationFailed(const std::string& expression) {
    std::cerr << "verification failed: " << expression << std::endl;
    m_console.out() << "verification failed: " << expression << std::flush;
    m_player.close();
    m_connection.leaveAll();
}

// A player in a game is asked first; a file that cannot be read is no reason to leave.
void DemoPlayback::cmdDemo(const Tokens& tokens) {
    const std::string name = tokens[1];
    if (m_connection.state() != kConnected) return play(name);
    if (!openDemo(name)) return;
    m_question.ask("Leave the game on " + m_lastConnect.get() + " to watch '" + name + "'?",
                   [this, name] { play(name); });
}

// The version, the world and the whole first state are each checked before they are used.
void DemoPlayback::play(const std::string& name) {
    // From one demo to the next, the game left before the first is still the way back.
    if (m_connection.state() != kPlayback) m_leftAGame = m_connection.state() == kConnected;
    m_connection.setState(kDisconnected);
    std::unique_ptr<std::istream> file = openDemo(name);
    if (!file) return;
    m_console.out() << "Playing demo '" << name << "'." << std::flush;
    DemoPlayer::Header header;
    std::string failedCheck;
    if (!m_player.open(std::move(file), header, failedCheck))
        return verificationFailed(failedCheck);
    if (!m_connection.loadWorld(header.world)) return verificationFailed("loadWorld (mapname)");
    m_follow.set(int(header.slot));
    if (!m_player.readFirstState(m_connection.snapshots().state(), failedCheck))
        return verificationFailed(failedCheck);
    m_timedemoFrames = 0;
    m_timedemoStart = nowMillis();
    m_connection.startPlayback(int(header.slot));
    m_menuDown.set(0);  // the menu is back when the demo ends
}

// The demo file, or nullptr once the player has been told it cannot be played.
std::unique_ptr<std::istream> DemoPlayback::openDemo(const std::string& name) {
    std::unique_ptr<std::istream> file = m_files->openReadBinary(name);
    if (file && !file->fail()) return file;
    m_console.out() << "error: couldn't play '" << name << "'." << std::flush;
    return nullptr;
}

void DemoPlayback::playbackStep() {
    std::ostream& out = m_console.out();
    const bool debug = m_debug.on();
    if (!m_player.step(m_speed.get(), timedemo(), out, debug ? &out : nullptr)) {
        printDueMessages(std::numeric_limits<uint32_t>::max());  // the file's last words
        finish();
        return;
    }
    applyDueStates();
    printDueMessages(m_player.time());
    m_player.restartClock();
    if (debug)
        out << "  now " << m_player.clockTime() << "  seq "
            << stateGameseq(m_connection.snapshots().state().data()) << std::flush;
}

// The recorded server lines dated up to until, in the order they were recorded; narration goes
// to its panel.
void DemoPlayback::printDueMessages(uint32_t until) {
    std::string text;
    while (m_player.takeMessage(until, text)) {
        if (!text.empty() && text[0] == kDemoNarrationMark)
            narrate(text.substr(1));
        else
            printServerText(text);
    }
}

// Narration is shown on its panel, and kept in the console's scroll-back to be read again, but
// not repeated among the notify lines.
void DemoPlayback::narrate(const std::string& text) {
    const std::string line = Narration::cleanLine(text);
    m_narration.add(line, nowMillis());
    m_console.setQuiet(true);
    m_console.setLineClass(1);
    m_console.out() << line << std::flush;
    m_console.setLineClass(0);
    m_console.setQuiet(false);
    recordMessage(kDemoNarrationMark + line);
}

void DemoPlayback::applyDueStates() {
    SnapshotReceiver& snapshots = m_connection.snapshots();
    while (const StateBytes* next = m_player.dueState()) {
        const uint32_t nextSeq = stateGameseq(next->data());
        const uint32_t heldSeq = stateGameseq(snapshots.state().data());
        if (nextSeq < heldSeq) {
            m_console.out() << "order messed up: " << nextSeq << " < " << heldSeq << std::flush;
        } else {
            snapshots.replaceHeldState(*next);
            m_connection.setGood2go();
            recordState(next->data());
            if (m_debug.on()) m_console.out() << "  ldc pop " << nextSeq << std::flush;
        }
        m_player.popState();
    }
    if (timedemo()) ++m_timedemoFrames;
}

bool DemoPlayback::timedemoScreenshotDue() const {
    return m_connection.state() == kPlayback && timedemo() && m_timedemoScreenshot.get() > 0 &&
           m_timedemoFrames == uint32_t(m_timedemoScreenshot.get());
}

void DemoPlayback::finish() {
    m_console.out() << "Demo finished." << std::flush;
    if (timedemo()) {
        const double seconds = double(nowMillis() - m_timedemoStart) / 1000.0;
        char line[128];
        std::snprintf(line, sizeof line, "%u frames %.1f seconds %.1f fps", m_timedemoFrames,
                      seconds, seconds > 0.0 ? m_timedemoFrames / seconds : 0.0);
        m_console.out() << line << std::flush;
        std::cout << line << std::endl;
    }
    m_connection.setState(kDisconnected);
    offerTheWayBack();
}

// After a demo the player is asked back into the game they left for it, or finds the menu.
void DemoPlayback::offerTheWayBack() {
    m_menuDown.set(1);
    if (!m_leftAGame || timedemo()) return;
    m_leftAGame = false;
    // reconnect goes to net_lastconnect: the server left, unless the player set it since.
    m_question.ask("The demo is over. Back to the game on " + m_lastConnect.get() + "?",
                   [this] { m_console.execute("reconnect", true); });
}

}  // namespace va
