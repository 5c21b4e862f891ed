#include "net/snapshot_client.h"

#include "net/run_length.h"

#include <algorithm>

namespace va {

SnapshotReceiver::SnapshotReceiver(std::ostream& console, std::ostream& log, const VarStore& vars,
                                   InputCmd& outgoing, SnapshotHooks& hooks)
    : m_console(console), m_log(log), m_vars(vars), m_outgoing(outgoing), m_hooks(hooks) {}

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

    if (m_haveState) fileHeldState();
    Outcome outcome = Outcome::Applied;
    if (header.delta == 0) {
        if (debugging("debuggsold")) m_console << "recving full" << std::endl;
        m_state = m_decoded;
    } else {
        outcome = applyDelta(localId);
    }
    if (outcome == Outcome::Applied) {
        m_haveState = true;
        m_hooks.stateReplaced(m_state.data());
    }
    m_hooks.synchronizeClock(m_state.data());
    m_outgoing.gameseq = stateGameseq(m_state.data());
    m_hooks.updatePrediction(m_state.data());
    return outcome;
}

void SnapshotReceiver::replaceHeldState(const StateBytes& next) {
    if (m_haveState) fileHeldState();
    m_state = next;
    m_haveState = true;
}

void SnapshotReceiver::fileHeldState() {
    m_gsOld.push_back(m_state);
    if (debugging("debugdemo"))
        m_log << "  seq:" << stateGameseq(m_state.data()) << "\n";
    // Only an applied delta trims to kStateHistoryLength; the one more kept here bounds the
    // history when a server sends nothing but whole states or unknown bases.
    while (m_gsOld.size() > kStateHistoryLength + 1) m_gsOld.pop_front();
}

SnapshotReceiver::Outcome SnapshotReceiver::applyDelta(int localId) {
    const StateBytes* base = findState(m_gsOld, m_s2c.delta_gameseq);
    if (!base) {
        warnBaseMissing(localId);
        return Outcome::BaseMissing;
    }
    // The base may be the oldest entry, which the trim drops: combine first.
    const size_t trimmed = m_gsOld.size() - std::min(m_gsOld.size(), kStateHistoryLength);
    if (debugging("debuggsold")) {
        m_console << "gsOld.front.gameseq = " << stateGameseq(m_gsOld[trimmed].data())
                  << std::endl;
        m_console << "recving delta from " << m_s2c.delta_gameseq << " to " << m_s2c.gameseq
                  << std::endl;
    }
    xorStates(m_decoded.data(), base->data(), m_state.data());
    m_gsOld.erase(m_gsOld.begin(), m_gsOld.begin() + ptrdiff_t(trimmed));
    return Outcome::Applied;
}

void SnapshotReceiver::warnBaseMissing(int localId) {
    const uint32_t oldest = m_gsOld.empty() ? 0 : stateGameseq(m_gsOld.front().data());
    const uint32_t newest = m_gsOld.empty() ? 0 : stateGameseq(m_gsOld.back().data());
    m_console << "Warning: dropping delta packet: " << "gsOld seq: [:" << oldest << ", " << newest
              << "], s2c.delta_gameseq = " << m_s2c.delta_gameseq
              << "gs.my lastgameseq = " << stateAckOfSlot(m_state.data(), localId) << std::endl;
}

}  // namespace va
