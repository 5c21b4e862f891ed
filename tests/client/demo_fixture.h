// Demo files made by the tests: a small map, and states whose time and sequence number the test
// chooses, written through the game's own recorder or byte by byte.
#pragma once

#include "client_fixture.h"

#include "net/demo_file.h"
#include "net/run_length.h"
#include "support/map_builder.h"

#include <cstring>
#include <fstream>

namespace va::test {

inline StateBytes demoState(uint32_t gameTime, uint32_t gameseq, uint8_t marker = 0) {
    StateBytes state{};
    std::memcpy(state.data() + state_layout::kGameTime, &gameTime, 4);
    std::memcpy(state.data() + state_layout::kGameseq, &gameseq, 4);
    state[1000] = marker;  // something else that changes from state to state
    return state;
}

// A demo of count states 33 ms apart from time 1000, with a message after every tenth state.
class DemoFiles {
public:
    explicit DemoFiles(const TempDir& dir) : m_dir(dir) {
        MapBuilder map;
        map.room({-1000, 0, -1000}, {1000, 1000, 1000}).spawn({0, 100, 0});
        dir.write("room", map.text());
    }

    void write(const std::string& name, int count, const std::string& world = "room") const {
        DemoRecorder recorder;
        std::string failed;
        const StateBytes first = demoState(1000, 1);
        recorder.start(std::make_unique<std::ofstream>(m_dir.file(name), std::ios::binary), world,
                       2, first.data(), failed);
        for (int i = 1; i <= count; ++i) {
            const StateBytes next = demoState(1000 + 33 * uint32_t(i), 1 + uint32_t(i), uint8_t(i));
            recorder.addState(next.data());
            if (i % 10 == 0)
                recorder.addMessage("message " + std::to_string(i), 1000 + 33 * uint32_t(i));
        }
        recorder.stop();
    }

    // The first state whole, then each of the others as the recorder writes it.
    void writeStates(const std::string& name, const std::vector<StateBytes>& states) const {
        DemoRecorder recorder;
        std::string failed;
        recorder.start(std::make_unique<std::ofstream>(m_dir.file(name), std::ios::binary), "room",
                       0, states.front().data(), failed);
        for (size_t i = 1; i < states.size(); ++i) recorder.addState(states[i].data());
        recorder.stop();
    }

private:
    const TempDir& m_dir;
};

// Record bytes as the format lays them out.
inline std::string record(uint32_t tag1, uint32_t tag2, const std::string& payload) {
    std::string bytes(12, '\0');
    const uint32_t fields[3] = {tag1, tag2, uint32_t(payload.size())};
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 4; ++i) bytes[size_t(4 * f + i)] = char(fields[f] >> (8 * i));
    return bytes + payload;
}

// The states and server messages of a demo file, decoded as playback decodes them.
struct DecodedDemo {
    std::vector<StateBytes> states;  // the first whole state, then one per difference
    std::vector<std::pair<uint32_t, std::string>> messages;
};

inline DecodedDemo decodeDemo(const std::string& path) {
    DemoReader reader;
    reader.open(std::make_unique<std::ifstream>(path, std::ios::binary));
    DecodedDemo demo;
    DemoRecord record;
    StateBytes reference{};
    while (reader.read(record)) {
        if (record.tag1 == DEMOH_GS)
            std::copy(record.payload.begin(), record.payload.end(), reference.begin());
        if (record.tag1 == DEMOH_GSDELTA) {
            StateBytes difference{};
            size_t written = 0;
            runLengthDecode(record.payload.data(), record.payload.size(), difference.data(),
                            difference.size(), written);
            xorStates(reference.data(), difference.data(), reference.data());
        }
        if (record.tag1 == DEMOH_GS || record.tag1 == DEMOH_GSDELTA)
            demo.states.push_back(reference);
        if (record.tag1 == DEMOH_MSG)
            demo.messages.emplace_back(record.tag2,
                                       std::string(record.payload.begin(), record.payload.end()));
    }
    return demo;
}

inline std::string stateText(const StateBytes& state) {
    return std::string(state.begin(), state.end());
}

}  // namespace va::test
