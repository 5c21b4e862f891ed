/*
 * Checks the run-length coder used by the snapshots. The first code byte is a marker: the input's
 * rarest byte value, the smallest among ties. Other bytes pass through as literals, and a run of n
 * ≥ 4 equal bytes becomes marker, count n - 1, value. A count below 0x80 takes one byte; larger
 * counts take two bytes, big-endian with the high bit set, so one run holds at most 32768 bytes.
 * The tests pin exact bytes, round-trip random data and game-state XORs, and cut code short.
 */
#include "net/run_length.h"

#include "played_game.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace va {
namespace {

using Bytes = std::vector<uint8_t>;

// Sizes the buffer with runLengthMaxEncodedSize, the bound the encoder must keep, then shrinks it
// to what was written.
Bytes encode(const Bytes& in) {
    Bytes out(runLengthMaxEncodedSize(in.size()));
    out.resize(runLengthEncode(in.data(), in.size(), out.data()));
    return out;
}

// Decodes with room for exactly the original length; false when the code is broken.
bool decode(const Bytes& code, size_t capacity, Bytes& out) {
    // Filling with 0xee and trimming to written shows how far decoding got before it stopped.
    out.assign(capacity, 0xee);
    size_t written = 0;
    const bool ok = runLengthDecode(code.data(), code.size(), out.data(), capacity, written);
    out.resize(written);
    return ok;
}

// Every value but the ones given occurs twice, so the marker is the smallest value given once
// or not at all.
Bytes withAllValuesTwice(Bytes tail) {
    Bytes in;
    // v and v + 128 wrap within a byte, so over the 256 steps every value goes in exactly twice.
    for (int v = 0; v < 256; ++v) in.insert(in.end(), {uint8_t(v), uint8_t(v + 128)});
    in.insert(in.end(), tail.begin(), tail.end());
    return in;
}

// Ten zeros: 0 occurs and 1 does not, so the marker is 1 and the run is 01 09 00. A run of 200
// needs 199 = 0xc7 in two bytes, 80 c7. A run of 32770 fills one longest run, ff ff, and leaves 2
// bytes, too few for a run, as literals.
TEST(RunLength, ByteExamples) {
    const struct {
        const char* what;
        Bytes in;
        Bytes expected;
    } cases[] = {
        {"empty input", {}, {}},
        {"ten zeros: marker 1", Bytes(10, 0), {0x01, 0x01, 0x09, 0x00}},
        {"three zeros stay literal", {0, 0, 0}, {0x01, 0x00, 0x00, 0x00}},
        {"single byte", {7}, {0x00, 0x07}},
        {"run of 200", Bytes(200, 0x41), {0x00, 0x00, 0x80, 0xc7, 0x41}},
        {"run of 128", Bytes(128, 5), {0x00, 0x00, 0x7f, 0x05}},
        {"run of 129", Bytes(129, 5), {0x00, 0x00, 0x80, 0x80, 0x05}},
        {"runs of 2 and 3 stay literal", {5, 5, 6, 6, 6}, {0x00, 5, 5, 6, 6, 6}},
        {"longest run", Bytes(32768, 9), {0x00, 0x00, 0xff, 0xff, 0x09}},
        {"longer runs are split", Bytes(32770, 9), {0x00, 0x00, 0xff, 0xff, 0x09, 9, 9}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.in), c.expected) << c.what;
        Bytes back;
        ASSERT_TRUE(decode(c.expected, c.in.size(), back)) << c.what;
        EXPECT_EQ(back, c.in) << c.what;
    }
}

// For the marker's own value, counts 0 to 2 stand for 1 to 3 marker bytes with no value byte. From
// 4 on, the usual marker, count, value form is used, so a run of 4 is 00 03 00.
TEST(RunLength, MarkerRunsAreMarkerAndCountMinusOne) {
    // Every other value occurs five times, so the run of zeros in front is the marker.
    const struct {
        size_t run;
        Bytes code;
    } cases[] = {
        {1, {0x00, 0x00}},
        {2, {0x00, 0x01}},
        {3, {0x00, 0x02}},
        {4, {0x00, 0x03, 0x00}},
    };
    for (const auto& c : cases) {
        Bytes in(c.run, 0);
        for (int v = 1; v < 256; ++v) in.insert(in.end(), 5, uint8_t(v));
        const Bytes code = encode(in);
        ASSERT_EQ(code[0], 0x00) << c.run;
        EXPECT_EQ(Bytes(code.begin() + 1, code.begin() + 1 + long(c.code.size())), c.code) << c.run;
        Bytes back;
        ASSERT_TRUE(decode(code, in.size(), back));
        EXPECT_EQ(back, in);
    }
}

TEST(RunLength, TheMarkerIsTheRarestValueAndTheSmallestOfEquallyRare) {
    EXPECT_EQ(encode(withAllValuesTwice({}))[0], 0);
    // Adding 0, 1 and 2 once more makes them more common, leaving 3 the smallest of the values
    // seen only twice.
    EXPECT_EQ(encode(withAllValuesTwice({0, 1, 2}))[0], 3);
    Bytes everythingButNine = withAllValuesTwice({});
    // Erasing every 9 leaves it with no occurrences, rarer than every other value.
    std::erase(everythingButNine, 9);
    EXPECT_EQ(encode(everythingButNine)[0], 9);
}

// Sizes up to 40000, up to 256 distinct values and runs up to 300 range from noise to long runs.
// Each code must stay within runLengthMaxEncodedSize and decode back exactly.
TEST(RunLength, RandomDataRoundTrips) {
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        // From noise to long runs: pick values from a small set and repeat them.
        const int values = 1 + int(random() % 256);
        const int maxRun = 1 + int(random() % 300);
        Bytes in;
        const size_t size = random() % 40000;
        while (in.size() < size)
            in.insert(in.end(), 1 + random() % maxRun, uint8_t(random() % values));
        in.resize(size);
        const Bytes code = encode(in);
        ASSERT_LE(code.size(), runLengthMaxEncodedSize(in.size()));
        Bytes back;
        ASSERT_TRUE(decode(code, in.size(), back)) << round;
        ASSERT_EQ(back, in) << round;
    }
}

// The XOR of successive states is zero wherever nothing changed, which keeps the codes short.
// Every frame must stay below 2048 bytes, at most 10 of the 100 may reach 1000, and a whole state
// must compress below 4096 - 20.
TEST(RunLength, XorsOfSuccessiveStatesRoundTripSmall) {
    test::PlayedGame game;
    int large = 0;  // frames where all eight fire and move at once
    for (int frame = 0; frame < 100; ++frame) {
        const StateBytes before = game.state();
        game.step();
        Bytes diff(kGameStateSize);
        xorStates(game.state().data(), before.data(), diff.data());
        const Bytes code = encode(diff);
        EXPECT_LT(code.size(), 2048u);
        large += code.size() >= 1000u;
        Bytes back;
        ASSERT_TRUE(decode(code, kGameStateSize, back));
        ASSERT_EQ(back, diff);
    }
    EXPECT_LE(large, 10);
    const Bytes whole(game.state().begin(), game.state().end());
    const Bytes code = encode(whole);
    EXPECT_LT(code.size(), 4096u - 20);
    Bytes back;
    ASSERT_TRUE(decode(code, kGameStateSize, back));
    EXPECT_EQ(back, whole);
}

// Each code is cut short or runs past its capacity. The decoder must return false with written
// counting only what it produced: in the first case the literal 5 is out before the final marker
// lacks its count, and 00 00 ff ff 01 asks for 32768 bytes.
TEST(RunLength, TheDecoderStopsAtTheEndOfTheInputAndOfTheOutput) {
    const struct {
        const char* what;
        Bytes code;
        size_t capacity;
        size_t written;
    } cases[] = {
        {"count missing", {0x00, 0x05, 0x00}, 100, 1},
        {"second count byte missing", {0x00, 0x00, 0x80}, 100, 0},
        {"run byte missing", {0x00, 0x00, 0x10}, 100, 0},
        {"two-byte run byte missing", {0x00, 0x00, 0x80, 0x10}, 100, 0},
        {"run past the output", {0x00, 0x00, 0xff, 0xff, 0x01}, 16952, 0},
        {"literal past the output", {0x00, 1, 2, 3}, 2, 0},
        {"marker run past the output", {0x07, 0x07, 0x02}, 2, 0},
    };
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_FALSE(decode(c.code, c.capacity, out)) << c.what;
        EXPECT_EQ(out.size(), c.written) << c.what;
    }
}

}  // namespace
}  // namespace va
