// Every application message: one type byte, then a body. Most bodies are parameter blocks (a
// VarStore in its serialised form); C2S_INPUT carries the 24-byte InputCmd, S2C_GAMESTATE a
// snapshot (net/snapshot.h), the master traffic a few raw bytes. All integers little-endian.
//
//   parameter message:  type | count u32 | count x { keyLen u32 | valueLen u32 | key | value }
//   C2S_INPUT (25):     0C | InputCmd (its own type field is 12 as well)
//   S2M_HEARTBEAT (3):  11 | port u16
//   C2M_LISTQUERY, C2S_QUERY (1): the type byte alone
//   master list reply:  no type byte; n x { IPv4 address, 4 bytes in network order | port u16 }
//
// Builders write into a caller's buffer and return the length, 0 when it does not fit; readers
// take the whole received message and check every byte they use.
#pragma once

#include "console/var_store.h"
#include "game/input_cmd.h"
#include "platform/udp_socket.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace va {

enum MessageType : uint8_t {
    C2S_CONNECT = 1,
    S2C_INIT = 2,
    C2S_DISCONNECT = 3,
    S2C_DROP = 4,
    C2S_USERINFO = 5,
    S2C_RESERVED6 = 6,  // never sent; clients ignore it
    C2S_ADMIN = 7,
    C2S_RCON = 8,
    C2S_SPEC = 9,
    C2S_PLAY = 10,
    C2S_VOTE = 11,
    C2S_INPUT = 12,
    S2C_GAMESTATE = 13,
    C2S_SAY = 14,
    S2C_TEXT = 15,
    S2C_MAPCHANGE = 16,
    S2M_HEARTBEAT = 17,
    C2M_LISTQUERY = 18,
    C2S_QUERY = 19,
    S2C_QUERYREPLY = 20,
};

// The server's and the client's outgoing message buffers: no message is longer.
constexpr size_t kMessageBufferSize = 4096;
constexpr size_t kInputMessageSize = 1 + sizeof(InputCmd);
constexpr const char* kProtocolVersion = "2";
constexpr uint16_t kMasterPort = 15049;
constexpr uint16_t kDefaultServerPort = 15050;

// Why the server drops a client or refuses a connect. Only the texts that go with a reason
// travel (S2C_DROP's "msg" and a broadcast to everyone); the number itself never leaves the server.
enum class DropReason : int {
    kError = 0,  // an unreadable message
    kLeft = 1,   // C2S_DISCONNECT
    kTimedOut = 2,
    kKicked = 3,
    kServerFull = 4,
    kOldVersion = 5,
    kBadPassword = 6,
};

// The bodies of the parameter messages, key by key.
VarStore connectParams(const VarStore& clientVars);  // name, colours, password, version
VarStore initParams(const std::string& map, uint32_t localId);
VarStore disconnectParams();  // msg = "bye"
VarStore dropParams(const std::string& text);
VarStore userInfoParams(const std::string& key, const std::string& value);
VarStore adminParams(const std::string& password);
VarStore rconParams(const std::string& commandLine);
VarStore teamParams(const std::string& arguments);  // C2S_SPEC and C2S_PLAY
VarStore voteParams(const std::string& key, const std::string& value);
VarStore sayParams(const std::string& text);
VarStore textParams(const std::string& text, const std::string& info);
VarStore mapChangeParams(const std::string& map);
VarStore queryReplyParams(const std::string& map, int players, int maxClients,
                          const std::string& name);

// Categories of S2C_TEXT ("info").
namespace text_info {
constexpr const char* kPlain = "";
constexpr const char* kChat = "chat";
constexpr const char* kMajor = "major";
constexpr const char* kForceReady = "forceready";
}  // namespace text_info

size_t writeParamsMessage(uint8_t type, const VarStore& params, uint8_t* out, size_t capacity);
size_t writeInputMessage(const InputCmd& cmd, uint8_t* out, size_t capacity);
size_t writeHeartbeat(uint16_t port, uint8_t* out, size_t capacity);
size_t writeBareMessage(uint8_t type, uint8_t* out, size_t capacity);

// The type byte, read as a signed byte; false for an empty message.
bool readMessageType(const uint8_t* message, int32_t length, int& type);
// The parameter block behind the type byte, into params (give it a fresh store). False when
// the count or a length runs past the end of the message: the message is unreadable.
bool readParams(const uint8_t* message, int32_t length, VarStore& params);
bool readInput(const uint8_t* message, int32_t length, InputCmd& cmd);
bool readHeartbeat(const uint8_t* message, int32_t length, uint16_t& port);
// The master's list: one address per whole 6-byte entry.
std::vector<Ipv4Address> readServerList(const uint8_t* payload, int32_t length);

}  // namespace va
