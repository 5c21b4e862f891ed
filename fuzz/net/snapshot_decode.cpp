// S2C_GAMESTATE messages from a hostile server: the client holds a state and a short history;
// whatever arrives either becomes exactly what it says or leaves the held state as it was. A
// payload that decodes also encodes back to the same bytes.
#include "net/run_length.h"
#include "net/snapshot_client.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

class NoHooks : public va::SnapshotHooks {
public:
    void stateReplaced(const uint8_t*) override {}
    void synchronizeClock(const uint8_t*) override {}
    void updatePrediction(const uint8_t*) override {}
};

// A whole state with gameseq 5 and a few non-zero bytes, as a message.
std::vector<uint8_t> firstSnapshot() {
    va::StateBytes state{};
    state[4] = 5;
    state[300] = 0x42;
    std::vector<uint8_t> message(va::kSnapshotHeaderSize +
                                 va::runLengthMaxEncodedSize(state.size()));
    const size_t encoded = va::runLengthEncode(state.data(), state.size(), message.data() + 20);
    va::SnapshotHeader header{};
    header.type = 13;
    header.length = uint32_t(encoded);
    header.gameseq = 5;
    va::writeSnapshotHeader(header, message.data());
    message.resize(20 + encoded);
    return message;
}

void checkRoundTrip(const uint8_t* code, size_t size) {
    static std::vector<uint8_t> decoded(va::kGameStateSize);
    size_t written = 0;
    if (!va::runLengthDecode(code, size, decoded.data(), decoded.size(), written)) return;
    std::vector<uint8_t> again(va::runLengthMaxEncodedSize(written));
    again.resize(va::runLengthEncode(decoded.data(), written, again.data()));
    std::vector<uint8_t> back(written);
    size_t writtenAgain = 0;
    if (!va::runLengthDecode(again.data(), again.size(), back.data(), back.size(), writtenAgain) ||
        writtenAgain != written ||
        (written && std::memcmp(back.data(), decoded.data(), written) != 0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > va::kSnapshotHeaderSize) checkRoundTrip(data + 20, size - 20);

    std::ostringstream console, log;
    va::InputCmd outgoing{};
    NoHooks hooks;
    va::SnapshotReceiver receiver(console, log, outgoing, hooks);
    static const std::vector<uint8_t> first = firstSnapshot();
    receiver.apply(first.data(), int32_t(first.size()), 0);
    receiver.startPump();
    const va::StateBytes held = receiver.state();

    const auto outcome = receiver.apply(data, int32_t(size), int(size % 11) - 1);
    using Outcome = va::SnapshotReceiver::Outcome;
    if (outcome != Outcome::Applied) {
        if (receiver.state() != held) std::abort();
        if (receiver.history().size() > (outcome == Outcome::BaseMissing ? 1u : 0u)) std::abort();
    } else if (receiver.history().size() != 1) {
        std::abort();
    }
    return 0;
}
