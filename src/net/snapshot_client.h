// The client's side of snapshots: applies each S2C_GAMESTATE to the held state, keeping every
// state it replaces in m_gsOld so that the server's deltas find their base. The client
// application owns one, resets its budget at the start of each receive pump and supplies the
// work that follows an applied snapshot through SnapshotHooks.
#pragma once

#include "game/input_cmd.h"
#include "net/snapshot.h"

#include <ostream>

namespace va {

// What the client application does around a snapshot.
class SnapshotHooks {
public:
    virtual ~SnapshotHooks() = default;
    // A snapshot replaced the held state (demo recording writes the change here).
    virtual void stateReplaced(const uint8_t* state) = 0;
    // After every snapshot that passed the order check and decoded, whether its delta base was
    // found or not, on the held state: first the clock synchronisation, then (after the
    // outgoing command's ack was set) the prediction update.
    virtual void synchronizeClock(const uint8_t* state) = 0;
    virtual void updatePrediction(const uint8_t* state) = 0;
    // Traces the client's debug switches ask for: each delta and its base (to the console), and
    // each state filed into the history (to the log).
    virtual bool traceDeltas() const { return false; }
    virtual bool traceFiling() const { return false; }
};

class SnapshotReceiver {
public:
    static constexpr int kBudgetPerPump = 4;

    enum class Outcome {
        Ignored,     // over this pump's budget
        Unreadable,  // too short, or the payload does not decode to a whole state
        OutOfOrder,  // older than the held state, by its header or by the state it brings
        Applied,
        BaseMissing,  // a delta against a state no longer (or never) held
    };

    // Messages for the player go to console, the filing trace to log; outgoing is the command
    // whose ack names the held state.
    SnapshotReceiver(std::ostream& console, std::ostream& log, InputCmd& outgoing,
                     SnapshotHooks& hooks);

    void startPump() { m_budget = kBudgetPerPump; }
    // The whole S2C_GAMESTATE message; localId is the client's slot, for the warnings.
    Outcome apply(const uint8_t* message, int32_t length, int localId);

    // A state from elsewhere (a demo) becomes the held one; the one it replaces is kept as the
    // previous state, as an applied snapshot does.
    void replaceHeldState(const StateBytes& next);

    // Entering the connected or playback state: the next snapshot is taken without budget.
    void forgetHeldState() { m_haveState = false; }
    // Leaving a game: no held state, empty history, the state zeroed.
    void reset();

    bool haveState() const { return m_haveState; }
    const StateBytes& state() const { return m_state; }
    StateBytes& state() { return m_state; }
    const StateHistory& history() const { return m_gsOld; }
    const SnapshotHeader& lastHeader() const { return m_s2c; }
    int budget() const { return m_budget; }

private:
    void fileHeldState();
    const StateBytes* findBase(uint32_t gameseq) const;
    void trimHistory();
    void traceDelta();
    void finishSnapshot();
    void warnBaseMissing(int localId);

    std::ostream& m_console;
    std::ostream& m_log;
    InputCmd& m_outgoing;
    SnapshotHooks& m_hooks;

    StateBytes m_state{};
    StateBytes m_decoded{};
    StateHistory m_gsOld;
    SnapshotHeader m_s2c{};
    bool m_haveState = false;
    int m_budget = kBudgetPerPump;
};

}  // namespace va
