/*
 * DemoWriter and DemoReader move records with a 12-byte header through streams they own.
 * DemoRecorder builds on the writer: start writes the version, world and whole-state records and
 * keeps the state as the base. Each addState then writes the XOR against that base, run-length
 * coded, and makes the new state the base, so start must come before addState.
 */
#include "net/demo_file.h"

#include "console/byte_reader.h"
#include "console/byte_writer.h"

#include <algorithm>
#include <cstring>

namespace va {

bool DemoWriter::write(const void* payload, uint32_t len, uint32_t tag1, uint32_t tag2) {
    if (!m_out) return false;
    uint8_t header[kDemoRecordHeaderSize];
    ByteWriter fields(header, sizeof header);
    fields.u32(tag1);
    fields.u32(tag2);
    fields.u32(len);
    m_out->write(reinterpret_cast<const char*>(header), sizeof header);
    // An empty payload is never touched, which lets the VERSION record pass nullptr.
    if (len > 0) m_out->write(static_cast<const char*>(payload), std::streamsize(len));
    m_out->flush();  // what was written stays playable if the program ends
    return bool(*m_out);
}

bool DemoReader::read(DemoRecord& record) {
    if (!m_in) return false;
    uint8_t header[kDemoRecordHeaderSize];
    // A header cut short at the end of the file fails here, so no partial record is returned.
    if (!m_in->read(reinterpret_cast<char*>(header), sizeof header)) return false;
    ByteReader fields(header, sizeof header);
    record.tag1 = fields.u32();
    record.tag2 = fields.u32();
    const uint32_t len = fields.u32();
    // The length is checked before resize, so a corrupt length cannot force a huge allocation.
    if (len > kMaxDemoPayload) return false;
    record.payload.resize(len);
    return len == 0 || bool(m_in->read(reinterpret_cast<char*>(record.payload.data()), len));
}

bool DemoRecorder::start(std::unique_ptr<std::ostream> out, const std::string& world,
                         uint32_t localId, const uint8_t* state, std::string& failedWrite) {
    m_writer.open(std::move(out));
    failedWrite.clear();
    if (!m_writer.write(nullptr, 0, DEMOH_VERSION, DEMO_VERSION))
        failedWrite = "m_demos.write (0, 0, DEMOH_VERSION, DEMO_VERSION)";
    else if (!m_writer.write(world.data(), uint32_t(world.size()), DEMOH_WORLD, localId))
        failedWrite = "m_demos.write (m_worldName.c_str(), (unsigned)m_worldName.length(), "
                      "DEMOH_WORLD, _localid)";
    else if (!m_writer.write(state, uint32_t(kGameStateSize), DEMOH_GS, stateGameTime(state)))
        failedWrite =
            "m_demos.write ((const char*)&gs(), sizeof(GameState), DEMOH_GS, m_gs.game_time())";
    // Closing the writer on failure makes isRecording false, so a half-written header gets no
    // records after it.
    if (!failedWrite.empty()) {
        m_writer.close();
        return false;
    }
    // This copy is the base of the first difference.
    std::memcpy(m_last.data(), state, kGameStateSize);
    return true;
}

bool DemoRecorder::addState(const uint8_t* state) {
    StateBytes difference;
    // Bytes that did not change become zero, and runs of them are what the run-length code
    // shortens.
    xorStates(state, m_last.data(), difference.data());
    // m_code holds kMaxDemoPayload bytes, the largest code a whole state can give, so the encoding
    // always fits.
    const size_t length = runLengthEncode(difference.data(), difference.size(), m_code.data());
    std::memcpy(m_last.data(), state, kGameStateSize);
    return m_writer.write(m_code.data(), uint32_t(length), DEMOH_GSDELTA, stateGameTime(state));
}

bool DemoRecorder::addMessage(const std::string& text, uint32_t gameTime) {
    // Longer text is cut short, because a reader stops at any record longer than kMaxDemoPayload,
    // which would end playback there.
    const size_t length = std::min(text.size(), kMaxDemoPayload);  // what a reader accepts
    return m_writer.write(text.data(), uint32_t(length), DEMOH_MSG, gameTime);
}

}  // namespace va
