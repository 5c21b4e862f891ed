// Plays a demo file (demo_file.h) back: the header first (version, world, the whole first
// state, each checked before it is used), then at each step the records due by the demo time,
// handed out as states and server lines in the order they were recorded. The client's demo
// command drives it; it knows nothing of the client, so a test or a tool can play a file alone.
#pragma once

#include "net/demo_file.h"
#include "platform/stopwatch.h"

#include <deque>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace va {

class DemoPlayer {
public:
    // The recording's world and the slot of the player who recorded it.
    struct Header {
        std::string world;
        uint32_t slot = 0;
    };

    // Opens the file and reads the version and world records. False (and closed) when they are
    // not what a demo starts with; failedCheck then names the check that failed.
    bool open(std::unique_ptr<std::istream> in, Header& header, std::string& failedCheck);
    // The whole first state, read once the world has loaded; the demo clock starts at its time.
    bool readFirstState(StateBytes& state, std::string& failedCheck);
    void close();
    bool isOpen() const { return m_reader.isOpen(); }

    // The demo time: the game time of the recording at this point of playback.
    uint32_t time() const { return m_time; }
    uint32_t clockTime() const { return m_clock.elapsed(); }
    // Moves the demo time on by the clock's time since the last step times scale (timed: to the
    // next recorded state, one per step) and reads the records due by then. False once the file
    // has nothing more to give and every state read was handed out: the demo is over. Broken
    // records are skipped with a line on out; trace, when set, follows every record.
    bool step(double scale, bool timed, std::ostream& out, std::ostream* trace);
    // The oldest queued state when it is due, else nullptr; popState drops it.
    const StateBytes* dueState() const;
    void popState() { m_states.pop_front(); }
    // The oldest queued server line dated at or before until; false when there is none.
    bool takeMessage(uint32_t until, std::string& text);
    // The next step measures its time from here.
    void restartClock() { m_clock.start(m_time); }

private:
    bool readDueRecords(bool timed, std::ostream& out, std::ostream* trace);
    bool queueState(const DemoRecord& record, std::ostream& out, std::ostream* trace);

    struct TimedState {
        uint32_t time;
        StateBytes state;
    };

    DemoReader m_reader;
    Stopwatch m_clock;
    uint32_t m_time = 0;
    StateBytes m_reference{};  // the last state read: the base of the next difference
    std::deque<TimedState> m_states;
    std::deque<std::pair<uint32_t, std::string>> m_messages;
};

}  // namespace va
