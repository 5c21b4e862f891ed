#include "net/demo_player.h"

#include "game/game_state.h"
#include "net/run_length.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace va {
namespace {

// Records read in one step at most: a file of due records cannot queue without end.
constexpr int kRecordsPerStep = 1024;
// States and messages read ahead of the demo time at most: a queued state is a whole game state,
// so a file whose next record never comes due cannot make the queue grow without end.
constexpr size_t kMaxQueuedStates = 64;
constexpr size_t kMaxQueuedMessages = 256;
// How far ahead of the demo time a record may lie. A recording spans a gap only when its client
// heard nothing for that long; a record dated years ahead would stop playback for good.
constexpr uint32_t kMaxRecordLeadMillis = 10000;

}  // namespace

// The failed checks keep the wording players and the tests have always seen.
bool DemoPlayer::open(std::unique_ptr<std::istream> in, Header& header, std::string& failedCheck) {
    close();
    m_reader.open(std::move(in));
    const auto fail = [&](const char* check) {
        failedCheck = check;
        close();
        return false;
    };
    DemoRecord record;
    if (!m_reader.read(record)) return fail("m_demos.read (buf, len, tag1, tag2)");
    if (!(record.payload.empty() && record.tag1 == DEMOH_VERSION && record.tag2 == DEMO_VERSION))
        return fail("len == 0 && tag1 == DEMOH_VERSION && tag2 == DEMO_VERSION");
    if (!m_reader.read(record)) return fail("m_demos.read (buf, len, tag1, tag2)");
    if (record.tag1 != DEMOH_WORLD) return fail("tag1 == DEMOH_WORLD");
    if (record.tag2 >= uint32_t(kMaxPlayers)) return fail("tag2 < MAX_PLAYERS");  // indexes slots
    header.world.assign(record.payload.begin(), record.payload.end());
    header.slot = record.tag2;
    return true;
}

bool DemoPlayer::readFirstState(StateBytes& state, std::string& failedCheck) {
    const auto fail = [&](const char* check) {
        failedCheck = check;
        close();
        return false;
    };
    DemoRecord record;
    if (!m_reader.read(record)) return fail("m_demos.read ((char*)&gs(), len, tag1, tag2)");
    if (record.payload.size() != kGameStateSize) return fail("len == sizeof(GameState)");
    if (record.tag1 != DEMOH_GS) return fail("tag1 == DEMOH_GS");
    std::copy(record.payload.begin(), record.payload.end(), m_reference.begin());
    if (record.tag2 != stateGameTime(m_reference.data())) return fail("tag2 == gs().game_time()");
    state = m_reference;
    m_time = record.tag2;
    m_clock.start(m_time);
    return true;
}

void DemoPlayer::close() {
    m_reader.close();
    m_states.clear();
    m_messages.clear();
}

bool DemoPlayer::step(double scale, bool timed, std::ostream& out, std::ostream* trace) {
    if (!timed) {
        const int32_t dt = int32_t(m_clock.elapsed() - m_time);
        const int64_t scaled = int64_t(std::floor(double(dt) * std::max(scale, 0.0)));
        m_time += uint32_t(scaled);
        if (trace) *trace << "curtime " << m_time << "  dt_scaled " << scaled << std::flush;
    }
    const bool ended = !readDueRecords(timed, out, trace);
    return !(ended && m_states.empty());
}

// Reads until a record lies in the future (timed: until the next state); false once the file
// has nothing more to give.
bool DemoPlayer::readDueRecords(bool timed, std::ostream& out, std::ostream* trace) {
    DemoRecord record;
    for (int i = 0; i < kRecordsPerStep; ++i) {
        if (m_states.size() >= kMaxQueuedStates || m_messages.size() >= kMaxQueuedMessages)
            return true;  // read on once the queue has made room
        if (!m_reader.read(record)) return false;
        if (record.tag2 > m_time && record.tag2 - m_time > kMaxRecordLeadMillis)
            record.tag2 = uint32_t(std::min<uint64_t>(uint64_t(m_time) + kMaxRecordLeadMillis,
                                                      std::numeric_limits<uint32_t>::max()));
        if (record.tag1 == DEMOH_GSDELTA && !queueState(record, out, trace)) continue;
        if (record.tag1 == DEMOH_MSG) {
            m_messages.emplace_back(record.tag2,
                                    std::string(record.payload.begin(), record.payload.end()));
            if (trace) *trace << "  demomsgs push " << record.tag2 << std::flush;
        }
        if (timed && record.tag1 == DEMOH_GSDELTA) {
            m_time = record.tag2;  // one recorded state per step
            return true;
        }
        if (!timed && record.tag2 > m_time) return true;
    }
    return true;
}

// A difference applied to the reference state; false when it does not decode to a whole state.
bool DemoPlayer::queueState(const DemoRecord& record, std::ostream& out, std::ostream* trace) {
    StateBytes difference;
    size_t written = 0;
    if (!runLengthDecode(record.payload.data(), record.payload.size(), difference.data(),
                         difference.size(), written) ||
        written != difference.size()) {
        out << "Skipping a broken demo record." << std::flush;
        return false;
    }
    xorStates(m_reference.data(), difference.data(), m_reference.data());
    m_states.push_back(TimedState{record.tag2, m_reference});
    if (trace)
        *trace << "seq:" << stateGameseq(m_reference.data()) << "  ldc push " << record.tag2
               << std::flush;
    return true;
}

const StateBytes* DemoPlayer::dueState() const {
    if (m_states.empty() || m_states.front().time > m_time) return nullptr;
    return &m_states.front().state;
}

bool DemoPlayer::takeMessage(uint32_t until, std::string& text) {
    if (m_messages.empty() || m_messages.front().first > until) return false;
    text = std::move(m_messages.front().second);
    m_messages.pop_front();
    return true;
}

}  // namespace va
