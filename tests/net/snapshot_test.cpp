/*
 * Drives snapshots from SnapshotServer to SnapshotReceiver using the states of a played game. For
 * each client the server builds either a whole state or a delta, the run-length code of the XOR
 * against the state that client last acknowledged, if its history still holds it; fileState then
 * adds the sent state to that history. The receiver applies messages in order and keeps its own
 * history of earlier states. It refuses broken, older or baseless messages without touching the
 * held state and reports through SnapshotHooks. The tests copy the gameseq of its outgoing command
 * into the next state as the client's ack.
 */
#include "net/net_server.h"
#include "net/run_length.h"
#include "net/snapshot_client.h"
#include "net/snapshot_server.h"

#include "played_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace va {
namespace {

using Bytes = std::vector<uint8_t>;

// Stores an ack 16 bytes into a slot's stored input command, where the server looks to pick the
// base for that client's delta.
void setAck(StateBytes& state, size_t slot, uint32_t ack) {
    std::memcpy(&state[state_layout::kInput + slot * sizeof(InputCmd) + 16], &ack, 4);
}

// Overwrites the state's own number, so tests can make states with chosen numbers without stepping
// the game.
void setGameseq(StateBytes& state, uint32_t gameseq) {
    std::memcpy(&state[state_layout::kGameseq], &gameseq, 4);
}

// Notes what the client application would run after each snapshot, with the ack it saw.
class HookRecorder : public SnapshotHooks {
public:
    explicit HookRecorder(const InputCmd& outgoing) : m_outgoing(outgoing) {}
    void stateReplaced(const uint8_t* state) override {
        calls.push_back("replaced " + std::to_string(stateGameseq(state)));
    }
    // m_outgoing is a reference to the receiver's outgoing command, so each record shows the ack
    // at that moment of apply. The records show the clock runs before the ack is updated and the
    // prediction after.
    void synchronizeClock(const uint8_t*) override {
        calls.push_back("clock, ack " + std::to_string(m_outgoing.gameseq));
    }
    void updatePrediction(const uint8_t*) override {
        calls.push_back("prediction, ack " + std::to_string(m_outgoing.gameseq));
    }
    bool traceDeltas() const override { return tracing; }
    bool traceFiling() const override { return tracing; }
    std::vector<std::string> calls;
    bool tracing = false;

private:
    const InputCmd& m_outgoing;
};

// A server side that builds messages (no peer is needed for that) and a client side that
// applies them.
class SnapshotFlow : public ::testing::Test {
protected:
    // The message is copied out of the buffer that message() points to.
    Bytes serverMessage(uint32_t clientId, const StateBytes& state) {
        const size_t length = snapshots.buildMessage(clientId, state.data());
        return Bytes(snapshots.message(), snapshots.message() + length);
    }
    SnapshotHeader headerOf(const Bytes& message) {
        SnapshotHeader header{};
        // A header that does not parse fails the test here, and zeros are returned.
        EXPECT_TRUE(readSnapshotHeader(message.data(), message.size(), header));
        return header;
    }
    SnapshotReceiver::Outcome apply(const Bytes& message, int localId = 0) {
        return receiver.apply(message.data(), int32_t(message.size()), localId);
    }
    // One server frame for client 0: its ack goes into the state, the message out, the state
    // into the history. Returns the message.
    Bytes frame(StateBytes state) {
        // The ack is set first because it decides which earlier state the delta is against. The
        // message is built before fileState, so the state being sent is not yet in the history it
        // is compared with.
        setAck(state, 0, outgoing.gameseq);
        Bytes message = serverMessage(0, state);
        snapshots.fileState(state.data());
        lastSent = state;
        return message;
    }

    std::ostringstream serverLog, console, log;
    NetServer net;
    ServerMessages messages{net, serverLog};
    SnapshotServer snapshots{messages};

    InputCmd outgoing{};
    HookRecorder hooks{outgoing};
    SnapshotReceiver receiver{console, log, outgoing, hooks};

    test::PlayedGame game;
    StateBytes lastSent{};
};

TEST_F(SnapshotFlow, TheFirstSnapshotIsAWholeState) {
    const Bytes message = serverMessage(0, game.state());
    Bytes code(runLengthMaxEncodedSize(kGameStateSize));
    code.resize(runLengthEncode(game.state().data(), kGameStateSize, code.data()));
    const uint32_t length = uint32_t(code.size());
    // Twenty header bytes: type 13, the payload length little-endian, gameseq 1 and zero delta
    // fields. The payload is the run-length code of the whole state, with no XOR.
    Bytes expected = {
        13, 0, 0, 0, uint8_t(length), uint8_t(length >> 8), 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
        0,  0, 0, 0};
    expected.insert(expected.end(), code.begin(), code.end());
    EXPECT_EQ(message, expected);

    EXPECT_EQ(apply(message), SnapshotReceiver::Outcome::Applied);
    EXPECT_TRUE(receiver.haveState());
    EXPECT_EQ(receiver.state(), game.state());
    EXPECT_EQ(outgoing.gameseq, 1u);
    EXPECT_EQ(hooks.calls,
              (std::vector<std::string>{"replaced 1", "clock, ack 0", "prediction, ack 1"}));
}

TEST_F(SnapshotFlow, DeltasAgainstAcknowledgedStatesKeepTheClientInStep) {
    int split = 0;  // deltas that need more than one datagram
    for (int i = 0; i < 50; ++i) {
        const Bytes message = frame(game.state());
        const SnapshotHeader header = headerOf(message);
        // Frame 0 goes whole because the ack is still 0. Each later frame is a delta from the
        // state sent one frame before, which the receiver has acked.
        EXPECT_EQ(header.delta, i == 0 ? 0 : 1);
        if (i > 0) {
            EXPECT_EQ(header.delta_gameseq, stateGameseq(lastSent.data()) - 1);
            split += message.size() > 1024u;
        }
        ASSERT_EQ(apply(message), SnapshotReceiver::Outcome::Applied);
        ASSERT_EQ(receiver.state(), lastSent) << i;
        EXPECT_EQ(outgoing.gameseq, stateGameseq(lastSent.data()));
        // A new pump each frame opens a fresh budget, as a client loop would.
        receiver.startPump();
        game.step();
    }
    EXPECT_LE(split, 5);  // most go in one datagram
    EXPECT_EQ(console.str(), "");
}

TEST_F(SnapshotFlow, AnAckTheServerNoLongerHoldsGetsAWholeState) {
    StateBytes state = game.state();
    // Filing 601 states trims the oldest, number 1, leaving 2 to 601 in a history of 600.
    for (uint32_t seq = 1; seq <= 601; ++seq) {
        setGameseq(state, seq);
        snapshots.fileState(state.data());
    }
    EXPECT_EQ(snapshots.history().size(), 600u);
    setGameseq(state, 602);
    setAck(state, 3, 2);  // still held
    EXPECT_EQ(headerOf(serverMessage(3, state)).delta, 1);
    setAck(state, 3, 1);  // trimmed away
    const SnapshotHeader header = headerOf(serverMessage(3, state));
    EXPECT_EQ(header.delta, 0);
    EXPECT_EQ(header.delta_gameseq, 2u);  // a whole state repeats the last base named
    EXPECT_EQ(headerOf(serverMessage(8, state)).delta, 0);  // no input slot: no ack
}

TEST_F(SnapshotFlow, AnOlderSnapshotIsDroppedWithAWarning) {
    const Bytes first = frame(game.state());
    game.step();
    const Bytes second = frame(game.state());
    ASSERT_EQ(apply(second), SnapshotReceiver::Outcome::Applied);
    hooks.calls.clear();
    // The second message, already applied, holds state 2, so the first one's state 1 is older. It
    // is dropped before any hook runs or history changes.
    EXPECT_EQ(apply(first), SnapshotReceiver::Outcome::OutOfOrder);
    EXPECT_EQ(console.str(), "Warning: s2c out of order (1 < 2), dropping.\n");
    EXPECT_EQ(receiver.state(), lastSent);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(receiver.history().empty());
}

// A hostile server names ever newer numbers in its headers but sends deltas that bring back
// the states the client held before, in turn: each would replace the held state (and be written
// whole into a recording demo). Only a state newer than the held one is applied.
TEST_F(SnapshotFlow, AStateNoNewerThanTheHeldOneIsDroppedWhateverItsHeaderSays) {
    // a and b differ only in their number and one byte, so either can be rebuilt from the other
    // with a tiny delta.
    StateBytes a = game.state(), b = game.state();
    setGameseq(a, 10);
    setGameseq(b, 11);
    b[1000] ^= 0x5a;
    // Encodes the payload behind room for the header, then writes the header there. Any header
    // field the caller leaves out stays zero.
    const auto message = [](const StateBytes& payload, SnapshotHeader header) {
        Bytes bytes(kSnapshotHeaderSize + runLengthMaxEncodedSize(kGameStateSize));
        bytes.resize(kSnapshotHeaderSize + runLengthEncode(payload.data(), kGameStateSize,
                                                           bytes.data() + kSnapshotHeaderSize));
        header.type = 13;
        writeSnapshotHeader(header, bytes.data());
        return bytes;
    };
    const auto whole = [&](const StateBytes& state, uint32_t headerSeq) {
        return message(state, SnapshotHeader{.gameseq = headerSeq});
    };
    const auto delta = [&](const StateBytes& state, const StateBytes& base, uint32_t headerSeq) {
        StateBytes difference;
        xorStates(state.data(), base.data(), difference.data());
        return message(difference, SnapshotHeader{.gameseq = headerSeq,
                                                  .delta = 1,
                                                  .delta_gameseq = stateGameseq(base.data())});
    };
    // State 10 arrives whole, then 11 as a delta from 10, so the receiver holds b with a in its
    // history.
    ASSERT_EQ(apply(whole(a, 10)), SnapshotReceiver::Outcome::Applied);
    receiver.startPump();
    ASSERT_EQ(apply(delta(b, a, 11)), SnapshotReceiver::Outcome::Applied);
    hooks.calls.clear();
    const size_t history = receiver.history().size();
    struct Case {
        const char* what;
        Bytes message;
    } cases[] = {
        {"a delta back to the older state", delta(a, b, 12)},
        {"a delta to the held state again", delta(b, a, 13)},
        {"a whole older state under a new number", whole(a, 14)},
    };
    // Each case passes the header checks but decodes to state 10 or 11, neither newer than the
    // held 11. The receiver leaves b, the hooks and the history as they were.
    for (const Case& c : cases) {
        receiver.startPump();
        EXPECT_EQ(apply(c.message), SnapshotReceiver::Outcome::OutOfOrder) << c.what;
        EXPECT_EQ(receiver.state(), b) << c.what;
    }
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_EQ(receiver.history().size(), history);
    EXPECT_NE(console.str().find("brings state 10, not newer than 11, dropping."),
              std::string::npos);
    receiver.startPump();
    StateBytes c = b;
    setGameseq(c, 12);
    // A state numbered 12, sent against base a, still applies, so a stayed in the history through
    // the refusals.
    EXPECT_EQ(apply(delta(c, a, 15)), SnapshotReceiver::Outcome::Applied);
}

TEST_F(SnapshotFlow, FourSnapshotsPerPumpOnceAStateIsHeld) {
    std::vector<Bytes> sent;
    for (int i = 0; i < 6; ++i) {
        // All six are built before any is applied, so each carries ack 0 and goes out as a whole
        // state.
        sent.push_back(frame(game.state()));
        game.step();
    }
    receiver.startPump();
    using Outcome = SnapshotReceiver::Outcome;
    std::vector<Outcome> outcomes;
    // The first state is taken outside the budget; then four more, then no more this pump.
    for (const Bytes& message : sent) outcomes.push_back(apply(message));
    EXPECT_EQ(outcomes,
              (std::vector<Outcome>{Outcome::Applied, Outcome::Applied, Outcome::Applied,
                                    Outcome::Applied, Outcome::Applied, Outcome::Ignored}));
    receiver.startPump();
    // A new pump brings a new budget, and the state ignored before is taken.
    EXPECT_EQ(apply(sent[5]), Outcome::Applied);
    EXPECT_EQ(receiver.state(), lastSent);
}

// Two applies leave state 2 held and state 1 in history. The server is then told the client holds
// 7, so for state 9 it builds a delta from 7, a base the client never had.
TEST_F(SnapshotFlow, ADeltaWithoutItsBaseLeavesTheStateAndSaysWhy) {
    apply(frame(game.state()));
    game.step();
    apply(frame(game.state()));  // history: state 1
    StateBytes next = game.state();
    setGameseq(next, 9);
    StateBytes base = lastSent;
    setGameseq(base, 7);
    snapshots.fileState(base.data());  // the server thinks the client holds 7
    setAck(next, 0, 7);
    const Bytes message = serverMessage(0, next);
    ASSERT_EQ(headerOf(message).delta, 1);
    hooks.calls.clear();
    // Zeroed so the hooks below show the receiver setting the ack back to the held state's number,
    // 2, although the delta was dropped.
    outgoing.gameseq = 0;

    EXPECT_EQ(apply(message, 0), SnapshotReceiver::Outcome::BaseMissing);
    EXPECT_EQ(console.str(), "Warning: dropping delta packet: gsOld seq: [:1, 2], "
                             "s2c.delta_gameseq = 7gs.my lastgameseq = 1\n");
    EXPECT_EQ(receiver.state(), lastSent);
    // The clock, the ack and the prediction still run, on the state held.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"clock, ack 0", "prediction, ack 2"}));
}

// Nothing was applied before, so the warning shows zeros for the history range and the ack, and
// still no state is held.
TEST_F(SnapshotFlow, ABaseMissingWithNoHistoryShowsZeros) {
    StateBytes state = game.state();
    setAck(state, 0, 3);
    StateBytes base = state;
    setGameseq(base, 3);
    snapshots.fileState(base.data());
    EXPECT_EQ(apply(serverMessage(0, state), 99), SnapshotReceiver::Outcome::BaseMissing);
    EXPECT_EQ(console.str(), "Warning: dropping delta packet: gsOld seq: [:0, 0], "
                             "s2c.delta_gameseq = 3gs.my lastgameseq = 0\n");
    EXPECT_FALSE(receiver.haveState());
}

TEST_F(SnapshotFlow, BrokenSnapshotsLeaveTheHeldStateIntact) {
    const Bytes good = frame(game.state());
    ASSERT_EQ(apply(good), SnapshotReceiver::Outcome::Applied);
    game.step();
    const Bytes next = frame(game.state());
    const StateBytes held = receiver.state();
    hooks.calls.clear();

    Bytes wrongSize = next;
    wrongSize.push_back(7);  // one byte more than a state
    Bytes runPastTheEnd = next;
    // runPastTheEnd[20] is the first payload byte, the marker. The appended bytes therefore form a
    // run of 32768 ones, which cannot fit in the state after what the payload already decodes.
    runPastTheEnd.insert(runPastTheEnd.end(), {runPastTheEnd[20], 0xff, 0xff, 1});
    const struct {
        const char* what;
        Bytes message;
    } cases[] = {
        {"shorter than the header", Bytes(next.begin(), next.begin() + 19)},
        {"header only", Bytes(next.begin(), next.begin() + 20)},
        {"payload cut short", Bytes(next.begin(), next.end() - 3)},
        {"a byte too many", wrongSize},
        {"a run past the state", runPastTheEnd},
    };
    for (const auto& c : cases) {
        // A fresh pump per case, so the budget is not what refuses them.
        receiver.startPump();
        EXPECT_EQ(apply(c.message), SnapshotReceiver::Outcome::Unreadable) << c.what;
        EXPECT_EQ(receiver.state(), held) << c.what;
    }
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(receiver.history().empty());
    // The intact message still applies afterwards, so none of the refused ones changed what the
    // receiver needs.
    EXPECT_EQ(apply(next), SnapshotReceiver::Outcome::Applied);
}

TEST_F(SnapshotFlow, TheHistoryIsTrimmedTo600AndStaysBounded) {
    // Every frame after the first is a delta acked from the previous state, and the history stops
    // at 600.
    for (int i = 0; i < 620; ++i) {
        receiver.startPump();
        ASSERT_EQ(apply(frame(game.state())), SnapshotReceiver::Outcome::Applied);
        game.step();
    }
    EXPECT_EQ(receiver.history().size(), 600u);
    // A server that sends only whole states never trims; the client still does.
    for (int i = 0; i < 10; ++i) {
        receiver.startPump();
        // With the ack reset, every frame goes out whole. After ten such frames the history stands
        // at 601, not 610.
        outgoing.gameseq = 0;
        ASSERT_EQ(apply(frame(game.state())), SnapshotReceiver::Outcome::Applied);
        game.step();
    }
    EXPECT_EQ(receiver.history().size(), 601u);
}

TEST_F(SnapshotFlow, TracesShowTheHistory) {
    hooks.tracing = true;
    apply(frame(game.state()));
    game.step();
    apply(frame(game.state()));
    EXPECT_EQ(console.str(), "recving full\n"
                             "gsOld.front.gameseq = 1\n"
                             "recving delta from 1 to 2\n");
    // Filing traces go to the separate log; receive traces go to the console.
    EXPECT_EQ(log.str(), "  seq:1\n");
}

TEST_F(SnapshotFlow, AStateThatDoesNotCompressEnoughIsNotSent) {
    StateBytes noise;
    std::mt19937 random(3);
    // Random bytes have few runs, so header plus code exceeds kSnapshotMessageLimit. buildMessage
    // still returns that length, while sendState refuses and logs.
    for (uint8_t& b : noise) b = uint8_t(random());
    EXPECT_GT(snapshots.buildMessage(0, noise.data()), kSnapshotMessageLimit);
    EXPECT_FALSE(snapshots.sendState(0, noise.data()));
    EXPECT_NE(serverLog.str().find("do not fit the message buffer"), std::string::npos);
}

TEST_F(SnapshotFlow, ResetForgetsEverything) {
    apply(frame(game.state()));
    game.step();
    apply(frame(game.state()));
    receiver.reset();
    EXPECT_FALSE(receiver.haveState());
    EXPECT_TRUE(receiver.history().empty());
    // reset zeroes the held state as well as emptying the history.
    EXPECT_EQ(receiver.state(), StateBytes{});
}

}  // namespace
}  // namespace va
