#include "net/snapshot_client.h"

#include "net/run_length.h"

#include <algorithm>

namespace va {

SnapshotReceiver::SnapshotReceiver(std::ostream& console, std::ostream& log, InputCmd& outgoing,
                                   SnapshotHooks& hooks)
    : m_console(console), m_log(log), m_outgoing(outgoing), m_hooks(hooks) {}

void SnapshotReceiver::reset() {
    m_haveState = false;
    m_gsOld.clear();
    m_state.fill(0);
}

SnapshotReceiver::Outcome SnapshotReceiver::apply(const uint8_t* message, int32_t length,
                                                  int localId) {
    if (m_haveState) {
        if (m_budget <= 0) return Outcome::Ignored;
        --m_budget;
    }
    SnapshotHeader header;
    const size_t size = length > 0 ? size_t(length) : 0;
    if (!readSnapshotHeader(message, size, header)) return Outcome::Unreadable;
    m_s2c = header;

    const uint32_t heldSeq = m_haveState ? stateGameseq(m_state.data()) : 0;
    if (header.gameseq < heldSeq) {
        m_console << "Warning: s2c out of order (" << header.gameseq << " < " << heldSeq
                  << "), dropping." << std::endl;
        return Outcome::OutOfOrder;
    }
    // The payload runs to the end of the message (the header's length is not consulted); it
    // must make exactly one state, or the held state stays as it is.
    size_t decoded = 0;
    if (!runLengthDecode(message + kSnapshotHeaderSize, size - kSnapshotHeaderSize,
                         m_decoded.data(), m_decoded.size(), decoded) ||
        decoded != kGameStateSize) {
        m_console << "Warning: s2c " << header.gameseq << " does not decode, dropping."
                  << std::endl;
        return Outcome::Unreadable;
    }

    const StateBytes* base = nullptr;
    if (header.delta != 0) {
        base = findBase(header.delta_gameseq);
        if (!base) {
            if (m_haveState) fileHeldState();
            warnBaseMissing(localId);
            finishSnapshot();
            return Outcome::BaseMissing;
        }
        if (m_hooks.traceDeltas()) traceDelta();
        xorStates(m_decoded.data(), base->data(), m_decoded.data());
    } else if (m_hooks.traceDeltas()) {
        m_console << "recving full" << std::endl;
    }
    // The header's number passed the order check, but the state it brings is what counts: a
    // server that sends old states again under new numbers (deltas against two states in turn)
    // would make every one of them look new, and a recording demo write each as a whole.
    // A copy of the held state (a duplicated datagram) changes nothing and is dropped quietly.
    const uint32_t newSeq = stateGameseq(m_decoded.data());
    if (m_haveState && newSeq <= heldSeq) {
        if (newSeq < heldSeq || m_decoded != m_state)
            m_console << "Warning: s2c " << header.gameseq << " brings state " << newSeq
                      << ", not newer than " << heldSeq << ", dropping." << std::endl;
        return Outcome::OutOfOrder;
    }
    if (m_haveState) fileHeldState();
    if (header.delta != 0) trimHistory();
    m_state = m_decoded;
    m_haveState = true;
    m_hooks.stateReplaced(m_state.data());
    finishSnapshot();
    return Outcome::Applied;
}

// After every snapshot that decoded, applied or not for want of its base.
void SnapshotReceiver::finishSnapshot() {
    m_hooks.synchronizeClock(m_state.data());
    m_outgoing.gameseq = stateGameseq(m_state.data());
    m_hooks.updatePrediction(m_state.data());
}

void SnapshotReceiver::replaceHeldState(const StateBytes& next) {
    if (m_haveState) fileHeldState();
    m_state = next;
    m_haveState = true;
}

void SnapshotReceiver::fileHeldState() {
    m_gsOld.push_back(m_state);
    if (m_hooks.traceFiling()) m_log << "  seq:" << stateGameseq(m_state.data()) << "\n";
    // Only an applied delta trims to kStateHistoryLength; the one more kept here bounds the
    // history when a server sends nothing but whole states or unknown bases.
    while (m_gsOld.size() > kStateHistoryLength + 1) m_gsOld.pop_front();
}

// The base of a delta: an old state, or the held one (the newest of all, searched last).
const StateBytes* SnapshotReceiver::findBase(uint32_t gameseq) const {
    if (const StateBytes* old = findState(m_gsOld, gameseq)) return old;
    return m_haveState && stateGameseq(m_state.data()) == gameseq ? &m_state : nullptr;
}

// A delta was applied: the history keeps kStateHistoryLength states.
void SnapshotReceiver::trimHistory() {
    while (m_gsOld.size() > kStateHistoryLength) m_gsOld.pop_front();
}

// The oldest state the history will hold once the held one is filed and the delta applied.
void SnapshotReceiver::traceDelta() {
    const size_t filed = m_gsOld.size() + (m_haveState ? 1 : 0);
    const size_t first = filed - std::min(filed, kStateHistoryLength);
    const StateBytes& front = first < m_gsOld.size() ? m_gsOld[first] : m_state;
    m_console << "gsOld.front.gameseq = " << stateGameseq(front.data()) << std::endl;
    m_console << "recving delta from " << m_s2c.delta_gameseq << " to " << m_s2c.gameseq
              << std::endl;
}

void SnapshotReceiver::warnBaseMissing(int localId) {
    const uint32_t oldest = m_gsOld.empty() ? 0 : stateGameseq(m_gsOld.front().data());
    const uint32_t newest = m_gsOld.empty() ? 0 : stateGameseq(m_gsOld.back().data());
    m_console << "Warning: dropping delta packet: "
              << "gsOld seq: [:" << oldest << ", " << newest
              << "], s2c.delta_gameseq = " << m_s2c.delta_gameseq
              << "gs.my lastgameseq = " << stateAckOfSlot(m_state.data(), localId) << std::endl;
}

}  // namespace va
