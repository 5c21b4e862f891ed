/*
 * Builds and parses the application messages. The parameter functions fill a VarStore with the
 * keys each message carries, and the write functions put a type byte and a body into the caller's
 * buffer, returning the length or 0. The read functions take a whole received message and return
 * false when its bytes run short, reading through ByteReader.
 */
#include "net/messages.h"

#include "console/byte_reader.h"
#include "console/byte_writer.h"

namespace va {
namespace {

VarStore oneEntry(const std::string& key, const std::string& value) {
    VarStore params;
    params.set(key, value);
    return params;
}

// A writer that is no longer ok reports length 0, so a partly written message never counts as
// built.
size_t finish(const ByteWriter& w) { return w.ok() ? w.size() : 0; }

}  // namespace

// The four client variables go under their own names, plus the protocol version: five keys in all.
VarStore connectParams(const VarStore& clientVars) {
    VarStore params;
    for (const char* key : {"name", "cl_color_body", "cl_color_eye", "password"})
        params.set(key, clientVars.get(key));
    params.set("version", kProtocolVersion);
    return params;
}

VarStore initParams(const std::string& map, uint32_t localId) {
    VarStore params;
    params.set("g_map", map);
    params.set("localid", std::to_string(localId));
    return params;
}

VarStore disconnectParams() { return oneEntry("msg", "bye"); }
VarStore dropParams(const std::string& text) { return oneEntry("msg", text); }
VarStore userInfoParams(const std::string& key, const std::string& value) {
    return oneEntry(key, value);
}
VarStore adminParams(const std::string& password) { return oneEntry("arg", password); }
VarStore rconParams(const std::string& commandLine) { return oneEntry("cmd", commandLine); }
VarStore teamParams(const std::string& arguments) { return oneEntry("arg", arguments); }
VarStore sayParams(const std::string& text) { return oneEntry("msg", text); }
VarStore mapChangeParams(const std::string& map) { return oneEntry("g_map", map); }

VarStore voteParams(const std::string& key, const std::string& value) {
    VarStore params;
    params.set("key", key);
    params.set("value", value);
    return params;
}

VarStore textParams(const std::string& text, const std::string& info) {
    VarStore params;
    params.set("msg", text);
    params.set("info", info);
    return params;
}

// A maxClients of 8 goes out as "6" and one of 4 as "4"; players is sent as given.
VarStore queryReplyParams(const std::string& map, int players, int maxClients,
                          const std::string& name) {
    VarStore params;
    params.set("version", kProtocolVersion);
    params.set("map", map);
    params.set("players", std::to_string(players));
    // Queries show at most the 6 players a server can hold.
    params.set("maxplayers", std::to_string(maxClients < 7 ? maxClients : 6));
    params.set("name", name);
    return params;
}

// With capacity 4 the type byte leaves 3, fewer than a count needs, so 0 comes back; otherwise the
// length is 1 plus what serialize wrote.
size_t writeParamsMessage(uint8_t type, const VarStore& params, uint8_t* out, size_t capacity) {
    ByteWriter w(out, capacity);
    w.u8(type);
    if (!w.ok() || w.remaining() < 4) return 0;
    // The store writes the entries that fit and a count that matches them.
    return 1 + params.serialize(out + 1, w.remaining());
}

// One type byte, four 16-bit fields (8 bytes) and four 32-bit ones (16 bytes) make the 25 bytes of
// kInputMessageSize.
size_t writeInputMessage(const InputCmd& cmd, uint8_t* out, size_t capacity) {
    ByteWriter w(out, capacity);
    w.u8(C2S_INPUT);
    w.u16(C2S_INPUT);  // the record carries its own type, whatever the caller's copy holds
    w.i16(cmd.pitch);
    w.u16(cmd.yaw);
    w.u16(cmd.reserved);
    w.u32(cmd.time);
    w.u32(cmd.cmdseq);
    w.u32(cmd.gameseq);
    w.u32(cmd.flags);
    return finish(w);
}

// The type byte and the port make 3 bytes, or 0 when the capacity is smaller.
size_t writeHeartbeat(uint16_t port, uint8_t* out, size_t capacity) {
    ByteWriter w(out, capacity);
    w.u8(S2M_HEARTBEAT);
    w.u16(port);
    return finish(w);
}

size_t writeBareMessage(uint8_t type, uint8_t* out, size_t capacity) {
    ByteWriter w(out, capacity);
    w.u8(type);
    return finish(w);
}

// A first byte of 0xF3 reads as -13, so bytes above 127 come out negative and match no
// MessageType.
bool readMessageType(const uint8_t* message, int32_t length, int& type) {
    if (!message || length < 1) return false;
    type = int8_t(message[0]);
    return true;
}

bool readParams(const uint8_t* message, int32_t length, VarStore& params) {
    if (!message || length < 1) return false;
    return params.deserialize(message + 1, size_t(length) - 1);
}

// A negative length counts as empty, and the reader fails on anything shorter than 25 bytes. Bytes
// past the 25th are never looked at, and cmd.type is taken from the record as it came.
bool readInput(const uint8_t* message, int32_t length, InputCmd& cmd) {
    ByteReader r(message, length > 0 ? size_t(length) : 0);
    r.skip(1);
    cmd.type = r.u16();
    cmd.pitch = r.i16();
    cmd.yaw = r.u16();
    cmd.reserved = r.u16();
    cmd.time = r.u32();
    cmd.cmdseq = r.u32();
    cmd.gameseq = r.u32();
    cmd.flags = r.u32();
    return r.ok();
}

bool readHeartbeat(const uint8_t* message, int32_t length, uint16_t& port) {
    ByteReader r(message, length > 0 ? size_t(length) : 0);
    r.skip(1);
    port = r.u16();
    return r.ok();
}

// The list has no type byte. Each whole 6-byte entry gives its four address bytes as they came and
// a port, so 20 bytes give 3 servers and leave 2 unread.
std::vector<Ipv4Address> readServerList(const uint8_t* payload, int32_t length) {
    std::vector<Ipv4Address> servers;
    ByteReader r(payload, length > 0 ? size_t(length) : 0);
    while (r.remaining() >= 6) {
        std::array<uint8_t, 4> address;
        r.bytes(address.data(), address.size());
        servers.emplace_back(address, r.u16());
    }
    return servers;
}

}  // namespace va
