// Demos on the client: record writes what the connection delivers (demo_file.h), demo plays a
// file back through the held state at the speed of demoscale, and timedemo plays one recorded
// state per frame to measure the client.
#include "client/client_app.h"

#include "console/file_system.h"
#include "net/run_length.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

namespace va {
namespace {

// Records read in one playback step at most: a file of due records cannot queue without end.
constexpr int kRecordsPerStep = 1024;
// States and messages read ahead of the demo time at most: a queued state is a whole game state,
// so a file whose next record never comes due cannot make the queue grow without end.
constexpr size_t kMaxQueuedStates = 64;
constexpr size_t kMaxQueuedMessages = 256;
// How far ahead of the demo time a record may lie. A recording spans a gap only when its client
// heard nothing for that long; a record dated years ahead would stop playback for good.
constexpr uint32_t kMaxRecordLeadMillis = 10000;

}  // namespace

bool ClientApp::recording() const { return m_recorder.isRecording(); }

void ClientApp::cmdRecord(const Tokens& tokens) {
    std::ostream& out = m_console.out();
    if (m_state == kDisconnected) {
        out << "Can't '" << tokens[0] << "', not connected." << std::flush;
        return;
    }
    const std::string& name = tokens[1];
    if (refusedOutside(name, "error: couldn't record '" + name + "'.")) return;
    std::unique_ptr<std::ostream> file = m_files->openWriteBinary(name);
    if (!file || file->fail()) {
        out << "error: couldn't record '" << name << "'." << std::flush;
        return;
    }
    out << "Recording demo '" << name << "'." << std::flush;
    std::string failedWrite;
    if (!m_recorder.start(std::move(file), m_worldName, uint32_t(std::max(m_localId, 0)),
                          m_snapshots.state().data(), failedWrite)) {
        verificationFailed(failedWrite);
        return;
    }
    m_recordName = name;
}

void ClientApp::cmdStop(const Tokens& tokens) {
    if (!m_recorder.isRecording()) {
        m_console.out() << "Can't '" << tokens[0] << "', not recording." << std::flush;
        return;
    }
    m_recorder.stop();
    m_console.out() << "Stopped recording." << std::flush;
}

void ClientApp::recordState(const uint8_t* state) {
    if (m_recorder.isRecording() && !m_recorder.addState(state)) stopFailedRecording();
}

void ClientApp::recordMessage(const std::string& text) {
    if (m_recorder.isRecording() && !m_recorder.addMessage(text, state().game_time)) stopFailedRecording();
}

// A full disk ends the recording, not the game; what was written so far still plays.
void ClientApp::stopFailedRecording() {
    m_recorder.stop();
    m_console.out() << "error: couldn't write to demo '" << m_recordName << "', stopped recording." << std::flush;
}

// A demo that is not what it claims: the player hears why and is back in the menu's world.
void ClientApp::verificationFailed(const std::string& expression) {
    std::cerr << "verification failed: " << expression << std::endl;
    m_console.out() << "verification failed: " << expression << std::flush;
    m_demoReader.close();
    if (m_state != kDisconnected)
        setClientState(kDisconnected);
    else
        reset();
}

void ClientApp::cmdDemo(const Tokens& tokens) {
    setClientState(kDisconnected);
    const std::string& name = tokens[1];
    std::unique_ptr<std::istream> file = m_files->openReadBinary(name);
    if (!file || file->fail()) {
        m_console.out() << "error: couldn't play '" << name << "'." << std::flush;
        return;
    }
    m_console.out() << "Playing demo '" << name << "'." << std::flush;
    m_demoReader.open(std::move(file));
    if (!readDemoHeader()) return;
    m_demoStates.clear();
    m_demoMessages.clear();
    m_demoTime = state().game_time;
    m_demoClock.start(m_demoTime);
    m_timedemoFrames = 0;
    m_timedemoStart = nowMillis();
    setClientState(kPlayback);
    m_good2go = false;
}

// The version, the world and the whole first state, each checked before it is used.
bool ClientApp::readDemoHeader() {
    const auto fail = [this](const char* expression) {
        verificationFailed(expression);
        return false;
    };
    DemoRecord record;
    if (!m_demoReader.read(record)) return fail("m_demos.read (buf, len, tag1, tag2)");
    if (!(record.payload.empty() && record.tag1 == DEMOH_VERSION && record.tag2 == DEMO_VERSION))
        return fail("len == 0 && tag1 == DEMOH_VERSION && tag2 == DEMO_VERSION");
    if (!m_demoReader.read(record)) return fail("m_demos.read (buf, len, tag1, tag2)");
    if (record.tag1 != DEMOH_WORLD) return fail("tag1 == DEMOH_WORLD");
    if (record.tag2 >= uint32_t(kMaxPlayers)) return fail("tag2 < MAX_PLAYERS");  // indexes slots
    if (!loadWorld(std::string(record.payload.begin(), record.payload.end()))) return fail("loadWorld (mapname)");
    m_localId = int(record.tag2);
    m_vars.setInt("cl_follow", m_localId);
    if (!m_demoReader.read(record)) return fail("m_demos.read ((char*)&gs(), len, tag1, tag2)");
    if (record.payload.size() != kGameStateSize) return fail("len == sizeof(GameState)");
    if (record.tag1 != DEMOH_GS) return fail("tag1 == DEMOH_GS");
    std::copy(record.payload.begin(), record.payload.end(), m_demoReference.begin());
    if (record.tag2 != stateGameTime(m_demoReference.data())) return fail("tag2 == gs().game_time()");
    m_snapshots.state() = m_demoReference;
    return true;
}

void ClientApp::playbackStep() {
    const bool timed = m_vars.getInt("timedemo") != 0;
    std::ostream& out = m_console.out();
    const bool debug = m_vars.getInt("debugdemo") != 0;
    if (!timed) {
        const int32_t dt = int32_t(m_demoClock.elapsed() - m_demoTime);
        const double scale = std::max(m_vars.getFloat("demoscale"), 0.0);
        const int64_t scaled = int64_t(std::floor(double(dt) * scale));
        m_demoTime += uint32_t(scaled);
        if (debug) out << "curtime " << m_demoTime << "  dt_scaled " << scaled << std::flush;
    }
    const bool ended = !readDueDemoRecords(timed);
    if (ended && m_demoStates.empty()) {
        printDemoMessages(std::numeric_limits<uint32_t>::max());  // the file's last words
        finishDemo();
        return;
    }
    applyDueDemoStates();
    printDemoMessages(m_demoTime);
    m_demoClock.start(m_demoTime);
    if (debug) out << "  now " << m_demoClock.elapsed() << "  seq " << stateGameseq(m_snapshots.state().data()) << std::flush;
}

// Reads until a record lies in the future (timedemo: until the next state); false once the file
// has nothing more to give.
bool ClientApp::readDueDemoRecords(bool timed) {
    DemoRecord record;
    for (int i = 0; i < kRecordsPerStep; ++i) {
        if (m_demoStates.size() >= kMaxQueuedStates || m_demoMessages.size() >= kMaxQueuedMessages)
            return true;  // read on once the queue has made room
        if (!m_demoReader.read(record)) return false;
        if (record.tag2 > m_demoTime && record.tag2 - m_demoTime > kMaxRecordLeadMillis)
            record.tag2 = uint32_t(std::min<uint64_t>(uint64_t(m_demoTime) + kMaxRecordLeadMillis,
                                                      std::numeric_limits<uint32_t>::max()));
        if (record.tag1 == DEMOH_GSDELTA && !queueDemoState(record)) continue;
        if (record.tag1 == DEMOH_MSG) {
            m_demoMessages.emplace_back(record.tag2, std::string(record.payload.begin(), record.payload.end()));
            if (m_vars.getInt("debugdemo") != 0) m_console.out() << "  demomsgs push " << record.tag2 << std::flush;
        }
        if (timed && record.tag1 == DEMOH_GSDELTA) {
            m_demoTime = record.tag2;  // one recorded state per frame
            return true;
        }
        if (!timed && record.tag2 > m_demoTime) return true;
    }
    return true;
}

// A difference applied to the reference state; false when it does not decode to a whole state.
bool ClientApp::queueDemoState(const DemoRecord& record) {
    StateBytes difference;
    size_t written = 0;
    if (!runLengthDecode(record.payload.data(), record.payload.size(), difference.data(), difference.size(),
                         written) ||
        written != difference.size()) {
        m_console.out() << "Skipping a broken demo record." << std::flush;
        return false;
    }
    xorStates(m_demoReference.data(), difference.data(), m_demoReference.data());
    m_demoStates.push_back(DemoState{record.tag2, m_demoReference});
    if (m_vars.getInt("debugdemo") != 0)
        m_console.out() << "seq:" << stateGameseq(m_demoReference.data()) << "  ldc push " << record.tag2
                        << std::flush;
    return true;
}

void ClientApp::applyDueDemoStates() {
    while (!m_demoStates.empty() && m_demoStates.front().time <= m_demoTime) {
        const StateBytes& next = m_demoStates.front().state;
        const uint32_t nextSeq = stateGameseq(next.data());
        const uint32_t heldSeq = stateGameseq(m_snapshots.state().data());
        if (nextSeq < heldSeq) {
            m_console.out() << "order messed up: " << nextSeq << " < " << heldSeq << std::flush;
        } else {
            m_snapshots.replaceHeldState(next);
            m_good2go = true;
            recordState(next.data());
            if (m_vars.getInt("debugdemo") != 0) m_console.out() << "  ldc pop " << nextSeq << std::flush;
        }
        m_demoStates.pop_front();
    }
    if (m_vars.getInt("timedemo") != 0) ++m_timedemoFrames;
}

// The messages due by the time until, in the order they were recorded.
void ClientApp::printDemoMessages(uint32_t until) {
    while (!m_demoMessages.empty() && m_demoMessages.front().first <= until) {
        printServerText(m_demoMessages.front().second);
        m_demoMessages.pop_front();
    }
}

void ClientApp::finishDemo() {
    m_console.out() << "Demo finished." << std::flush;
    if (m_vars.getInt("timedemo") != 0) {
        const double seconds = double(nowMillis() - m_timedemoStart) / 1000.0;
        char line[128];
        std::snprintf(line, sizeof line, "%u frames %.1f seconds %.1f fps", m_timedemoFrames, seconds,
                      seconds > 0.0 ? m_timedemoFrames / seconds : 0.0);
        m_console.out() << line << std::flush;
        std::cout << line << std::endl;
    }
    setClientState(kDisconnected);
}

}  // namespace va
