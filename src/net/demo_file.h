// Demo files: what a connected client received, as a sequence of records. Every integer is
// unsigned 32-bit little-endian:
//
//   0        4        8        12
//   +--------+--------+--------+-----------------+
//   | tag1   | tag2   | len    | len payload bytes
//   +--------+--------+--------+-----------------+
//
//   tag1 0 DEMOH_VERSION  tag2 DEMO_VERSION (1)   no payload
//        1 DEMOH_WORLD    tag2 the recorder's slot   the map name, no terminator
//        2 DEMOH_GS       tag2 the state's game time the whole 16952-byte game state
//        3 DEMOH_GSDELTA  tag2 the state's game time run-length code of (state XOR previous state)
//        4 DEMOH_MSG      tag2 the game time         a console line printed from a server message
//
// A MSG whose text starts with the byte 0x01 is narration (the tutorials' voice): the client shows
// it large on a panel of its own instead of among the notify lines.
//
// A file starts with one VERSION, one WORLD and one GS record; then GSDELTA and MSG records in
// the order they arrived. The client records and plays demos through this file, and the
// tutorial maker writes them.
#pragma once

#include "game/input_cmd.h"
#include "net/run_length.h"
#include "net/snapshot.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace va {

enum DemoRecordKind : uint32_t {
    DEMOH_VERSION = 0,
    DEMOH_WORLD = 1,
    DEMOH_GS = 2,
    DEMOH_GSDELTA = 3,
    DEMOH_MSG = 4,
};
constexpr uint32_t DEMO_VERSION = 1;
constexpr char kDemoNarrationMark = '\x01';
constexpr size_t kDemoRecordHeaderSize = 12;
// The longest legitimate payload: the delta code of a whole state that changed everywhere.
constexpr size_t kMaxDemoPayload = runLengthMaxEncodedSize(kGameStateSize);

struct DemoRecord {
    uint32_t tag1 = 0, tag2 = 0;
    std::vector<uint8_t> payload;
};

class DemoWriter {
public:
    void open(std::unique_ptr<std::ostream> out) { m_out = std::move(out); }
    bool isOpen() const { return m_out != nullptr; }
    void close() { m_out.reset(); }
    // False when the stream reports an error.
    bool write(const void* payload, uint32_t len, uint32_t tag1, uint32_t tag2);

private:
    std::unique_ptr<std::ostream> m_out;
};

class DemoReader {
public:
    void open(std::unique_ptr<std::istream> in) { m_in = std::move(in); }
    bool isOpen() const { return m_in != nullptr; }
    void close() { m_in.reset(); }
    // The next record. False when not open, at the end of the file, on a stream error, or when
    // the record claims more than kMaxDemoPayload bytes.
    bool read(DemoRecord& record);

private:
    std::unique_ptr<std::istream> m_in;
};

// Writes a recording: the three header records, then each new state as its difference against
// the last one written, and server messages. The client's record command and the tutorial maker
// both record through it.
class DemoRecorder {
public:
    bool isRecording() const { return m_writer.isOpen(); }
    // Opens the recording with its header; false (and closed) when a header write fails, with
    // the failed write's description in failedWrite.
    bool start(std::unique_ptr<std::ostream> out, const std::string& world, uint32_t localId,
               const uint8_t* state, std::string& failedWrite);
    bool addState(const uint8_t* state);
    bool addMessage(const std::string& text, uint32_t gameTime);
    void stop() { m_writer.close(); }

private:
    DemoWriter m_writer;
    StateBytes m_last{};
    std::vector<uint8_t> m_code = std::vector<uint8_t>(kMaxDemoPayload);
};

}  // namespace va
