/*
 * Checks the byte layout of the net messages and how the senders report failures. A parameter
 * message is a type byte, a little-endian 32-bit entry count, and then for each entry a 32-bit key
 * length, a 32-bit value length, the key and the value. The tests write these with
 * writeParamsMessage and read them back with readParams, which must refuse any block that claims
 * more bytes than it has. Input, heartbeat and master-list records have fixed layouts. The
 * SendFailures fixture drives ServerMessages and ClientMessages over transports that were only
 * constructed, so every send fails and its report line can be compared exactly.
 */
#include "net/message_sender.h"
#include "net/messages.h"
#include "net/net_client.h"
#include "net/net_server.h"
#include "net/snapshot.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace va {
namespace {

using Bytes = std::vector<uint8_t>;
using Entries = std::map<std::string, std::string>;

// Writes into a buffer of kMessageBufferSize bytes, then shrinks it to the length the writer
// returns, so the result can equal an exact expected byte list.
Bytes paramsMessage(uint8_t type, const VarStore& params) {
    Bytes out(kMessageBufferSize);
    out.resize(writeParamsMessage(type, params, out.data(), out.size()));
    return out;
}

// Maps every name to its value in a sorted map, so two stores compare by content whatever order
// their entries were set in.
Entries entriesOf(const VarStore& params) {
    std::vector<std::string> names;
    params.listNames(names);
    Entries entries;
    for (const std::string& name : names) entries[name] = params.get(name);
    return entries;
}

// Each int is cut to one byte, so 0xff stands for a single byte of that value.
Bytes bytesOf(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes withText(Bytes bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// C2S_SPEC is type 9. With no entries the block is only the type byte and a count of zero in four
// bytes.
TEST(ParameterMessages, AnEmptyBlockIsFourZeroBytes) {
    EXPECT_EQ(paramsMessage(C2S_SPEC, VarStore()), bytesOf({9, 0, 0, 0, 0}));
}

TEST(ParameterMessages, DisconnectIsNineteenBytes) {
    // Type 3, count 1, key length 3, value length 3, then key and value with no separator: 1 + 4 +
    // 4 + 4 + 3 + 3 = 19 bytes.
    const Bytes expected = withText(bytesOf({3, 1, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0}), "msgbye");
    EXPECT_EQ(paramsMessage(C2S_DISCONNECT, disconnectParams()), expected);
}

TEST(ParameterMessages, EntriesComeOutSortedByKey) {
    VarStore params;
    params.set("version", "2");
    params.set("name", "a");
    params.set("password", "");
    // The entries were set as version, name, password, but they are written by key: name,
    // password, version. The empty password still costs its eight bytes of lengths and adds no
    // value bytes.
    Bytes expected = bytesOf({1, 3, 0, 0, 0});
    expected = withText(concat(expected, bytesOf({4, 0, 0, 0, 1, 0, 0, 0})), "namea");
    expected = withText(concat(expected, bytesOf({8, 0, 0, 0, 0, 0, 0, 0})), "password");
    expected = withText(concat(expected, bytesOf({7, 0, 0, 0, 1, 0, 0, 0})), "version2");
    EXPECT_EQ(paramsMessage(C2S_CONNECT, params), expected);
}

TEST(ParameterMessages, EachBodyHasItsKeys) {
    VarStore client;
    client.set("name", "Player");
    client.set("cl_color_body", "1.0 0.3 0.3");
    client.set("cl_color_eye", "0.8 0.8 0.8");
    client.set("sens", "3");
    const struct {
        const char* what;
        VarStore params;
        Entries expected;
    } cases[] = {
        {"connect",
         connectParams(client),
         {{"name", "Player"},
          {"cl_color_body", "1.0 0.3 0.3"},
          {"cl_color_eye", "0.8 0.8 0.8"},
          {"password", ""},
          {"version", "2"}}},
        {"init", initParams("vamap1", 3), {{"g_map", "vamap1"}, {"localid", "3"}}},
        {"drop", dropParams("Timed out."), {{"msg", "Timed out."}}},
        {"userinfo", userInfoParams("cl_follow", "4"), {{"cl_follow", "4"}}},
        {"admin", adminParams("secret word"), {{"arg", "secret word"}}},
        {"rcon", rconParams("kick 2"), {{"cmd", "kick 2"}}},
        {"C2S_SPEC and C2S_PLAY", teamParams(""), {{"arg", ""}}},
        {"vote", voteParams("g_map", "vamap2"), {{"key", "g_map"}, {"value", "vamap2"}}},
        {"say", sayParams("hi all"), {{"msg", "hi all"}}},
        {"text", textParams("Go!", text_info::kMajor), {{"msg", "Go!"}, {"info", "major"}}},
        {"mapchange", mapChangeParams("vamap2"), {{"g_map", "vamap2"}}},
        {"query reply",
         queryReplyParams("vamap1", 2, 8, "VA Server"),
         {{"version", "2"},
          {"map", "vamap1"},
          {"players", "2"},
          {"maxplayers", "6"},
          {"name", "VA Server"}}},
        {"small query reply",
         queryReplyParams("m", 0, 4, "s"),
         {{"version", "2"}, {"map", "m"}, {"players", "0"}, {"maxplayers", "4"}, {"name", "s"}}},
    };
    // Every case is written under S2C_TEXT. Only the entries read back are compared, so each case
    // checks that its builder produced exactly these keys and values.
    for (const auto& c : cases) {
        // What the receiver reads back is what the sender meant.
        const Bytes message = paramsMessage(S2C_TEXT, c.params);
        VarStore read;
        ASSERT_TRUE(readParams(message.data(), int32_t(message.size()), read)) << c.what;
        EXPECT_EQ(entriesOf(read), c.expected) << c.what;
    }
}

// Each entry costs 8 bytes of lengths plus its key and value. The header (5) plus a (8 + 1 + 1)
// makes 15, which fits in 30 bytes. b would need 109 more, so the writer stops after a and the
// count says 1, matching what it wrote.
TEST(ParameterMessages, TheWriterStopsWithACountThatMatches) {
    VarStore params;
    params.set("a", "1");
    params.set("b", std::string(100, 'x'));
    Bytes out(30);
    const size_t length = writeParamsMessage(S2C_TEXT, params, out.data(), out.size());
    ASSERT_EQ(length, 1u + 4 + 10);
    VarStore read;
    ASSERT_TRUE(readParams(out.data(), int32_t(length), read));
    EXPECT_EQ(entriesOf(read), (Entries{{"a", "1"}}));
    // Four bytes cannot hold the type byte and the count, so nothing is written and the length is
    // 0.
    EXPECT_EQ(writeParamsMessage(S2C_TEXT, params, out.data(), 4), 0u);
}

// Each case claims more data than its bytes hold, and readParams must refuse it rather than read
// past the given length. The billion is 00 ca 9a 3b read little-endian (0x3b9aca00). 0xffffffff is
// a value length that would wrap a 32-bit offset if added to it.
TEST(ParameterMessages, BlocksThatRunPastTheEndAreUnreadable) {
    const Bytes good = paramsMessage(C2S_SAY, sayParams("hello"));
    const struct {
        const char* what;
        Bytes message;
    } cases[] = {
        {"empty message", {}},
        {"type byte only", {14}},
        {"count cut short", {14, 1, 0}},
        {"count of a billion", bytesOf({14, 0, 0xca, 0x9a, 0x3b})},
        {"count one too many",
         concat(bytesOf({14, 2, 0, 0, 0}), Bytes(good.begin() + 5, good.end()))},
        {"key length past the end", bytesOf({14, 1, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 'a'})},
        {"value length past the end",
         bytesOf({14, 1, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 'a', 'b'})},
        {"last byte missing", Bytes(good.begin(), good.end() - 1)},
    };
    for (const auto& c : cases) {
        VarStore read;
        EXPECT_FALSE(readParams(c.message.data(), int32_t(c.message.size()), read)) << c.what;
    }
    VarStore read;
    // The uncut message still reads, so the refusals come from the cuts and not from the encoding.
    EXPECT_TRUE(readParams(good.data(), int32_t(good.size()), read));
}

// Type 15, count 2, and the key msg twice with the values a and then b. The reader keeps the value
// set last for a key.
TEST(ParameterMessages, ALaterDuplicateKeyReplacesAnEarlierOne) {
    const Bytes message =
        withText(concat(withText(bytesOf({15, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}), "msga"),
                        bytesOf({3, 0, 0, 0, 1, 0, 0, 0})),
                 "msgb");
    VarStore read;
    ASSERT_TRUE(readParams(message.data(), int32_t(message.size()), read));
    EXPECT_EQ(entriesOf(read), (Entries{{"msg", "b"}}));
}

TEST(RecordMessages, InputIsTwentyFiveBytesWithItsOwnType) {
    InputCmd cmd{};  // a zeroed command still goes out with type 12
    cmd.pitch = -2;
    cmd.yaw = 0x1234;
    cmd.time = 0x01020304;
    cmd.cmdseq = 7;
    cmd.gameseq = 0x100;
    cmd.flags = input::kForward | input::kReady;
    Bytes out(kMessageBufferSize);
    out.resize(writeInputMessage(cmd, out.data(), out.size()));
    // Type byte 12, then 24 bytes of the command in little-endian order: its type as 16 bits (12
    // although cmd.type was zero), pitch -2 as fe ff, yaw, two zero bytes, time, cmdseq, gameseq
    // 0x100 as 00 01 00 00, and the flags.
    const Bytes expected = bytesOf({0x0c, 0x0c, 0, 0xfe, 0xff, 0x34, 0x12, 0, 0,    4,    3, 2, 1,
                                    7,    0,    0, 0,    0,    1,    0,    0, 0x01, 0x02, 0, 0});
    EXPECT_EQ(out, expected);

    InputCmd read{};
    ASSERT_TRUE(readInput(out.data(), int32_t(out.size()), read));
    EXPECT_EQ(read.type, 12);
    EXPECT_EQ(read.pitch, -2);
    EXPECT_EQ(read.yaw, 0x1234);
    EXPECT_EQ(read.time, 0x01020304u);
    EXPECT_EQ(read.cmdseq, 7u);
    EXPECT_EQ(read.gameseq, 0x100u);
    EXPECT_EQ(read.flags, cmd.flags);
    // One byte short of the 25-byte record is refused.
    EXPECT_FALSE(readInput(out.data(), 24, read));
}

// A query and a list query are one type byte each. A heartbeat adds the port as two little-endian
// bytes: 15050 = 0x3aca is written ca 3a.
TEST(RecordMessages, MasterAndQueryMessages) {
    Bytes out(8);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + long(writeBareMessage(C2S_QUERY, out.data(), 8))),
              bytesOf({0x13}));
    EXPECT_EQ(
        Bytes(out.begin(), out.begin() + long(writeBareMessage(C2M_LISTQUERY, out.data(), 8))),
        bytesOf({0x12}));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + long(writeHeartbeat(15050, out.data(), 8))),
              bytesOf({0x11, 0xca, 0x3a}));
    uint16_t port = 0;
    ASSERT_TRUE(readHeartbeat(out.data(), 3, port));
    EXPECT_EQ(port, 15050);
    // Reading needs all three bytes and writing needs room for them. With only two, the reader
    // fails and the writer returns 0.
    EXPECT_FALSE(readHeartbeat(out.data(), 2, port));
    EXPECT_EQ(writeHeartbeat(1, out.data(), 2), 0u);
}

// Each server takes six bytes: four address bytes in dotted order and a little-endian port, so 50
// 00 is port 80. The 13-byte reply holds two whole entries, and the trailing 99 cannot complete a
// third, so it is skipped. A zero length gives an empty list.
TEST(RecordMessages, TheMasterListIsWholeSixByteEntries) {
    const Bytes reply = bytesOf({10, 0, 0, 1, 0xca, 0x3a, 192, 168, 1, 20, 0x50, 0x00, 99});
    const std::vector<Ipv4Address> servers = readServerList(reply.data(), int32_t(reply.size()));
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].dotted(), "10.0.0.1");
    EXPECT_EQ(servers[0].port(), 15050);
    EXPECT_EQ(servers[1].dotted(), "192.168.1.20");
    EXPECT_EQ(servers[1].port(), 80);
    EXPECT_TRUE(readServerList(reply.data(), 0).empty());
}

// The type byte is read as signed, so 0xf0 becomes -16. A message of zero length has no type and
// fails.
TEST(RecordMessages, TheTypeByteIsSigned) {
    const Bytes message = bytesOf({0xf0});
    int type = 0;
    ASSERT_TRUE(readMessageType(message.data(), 1, type));
    EXPECT_EQ(type, -16);
    EXPECT_FALSE(readMessageType(message.data(), 0, type));
}

// The send operations over transports that have no peer: every failure shows its text.
class SendFailures : public ::testing::Test {
protected:
    // log collects the server's reports, console the client's, and transportLog is handed to the
    // NetClient.
    std::ostringstream log, console, transportLog;
    NetServer server;
    NetClient client{transportLog};
    ServerMessages serverMessages{server, log};
    ClientMessages clientMessages{client, console};
};

TEST_F(SendFailures, TheServerReportsTheTransportsErrorAndClearsIt) {
    // The server does not know client 5. The report joins the message type with the transport's
    // error text, and that text is empty afterwards.
    EXPECT_FALSE(serverMessages.send(5, S2C_TEXT, textParams("hi", "")));
    EXPECT_EQ(log.str(),
              "Couldn't send message (type 15): send() called with unrecognized client ID 5\n");
    EXPECT_EQ(server.errorText(), "");
    // Bytes are counted even though the send failed. The count is the type byte, the entry count,
    // info with an empty value (8 + 4 + 0) and msg holding hi (8 + 3 + 2). Taking the count resets
    // it, so a second take gives 0.
    EXPECT_EQ(serverMessages.takeSentBytes(), 1u + 4 + (8 + 4) + (8 + 3 + 2));
    EXPECT_EQ(serverMessages.takeSentBytes(), 0u);
}

TEST_F(SendFailures, TheServerRefusesTypesItNeverSends) {
    // C2S_SAY (14) and S2C_INIT (2) are refused as unrecognized before any size check.
    // S2C_GAMESTATE passes the type check and then fails one byte over kSnapshotMessageLimit.
    EXPECT_FALSE(serverMessages.send(0, C2S_SAY, sayParams("x")));
    const uint8_t message[1] = {S2C_GAMESTATE};
    EXPECT_FALSE(serverMessages.sendPrepared(0, S2C_INIT, message, 10));
    EXPECT_FALSE(serverMessages.sendPrepared(0, S2C_GAMESTATE, message, kSnapshotMessageLimit + 1));
    EXPECT_EQ(log.str(),
              "Unrecognized net message (type 14)\nUnrecognized net message (type 2)\n"
              "Couldn't send message (type 13): 16385 bytes do not fit the message buffer\n");
}

TEST_F(SendFailures, SendingToAllReportsEveryFailure) {
    // Only slots 0 and 2 are marked connected. Each of them fails and gets its own line, and the
    // result is false. With nobody connected nothing can fail, so the result is true.
    const bool connected[8] = {true, false, true};
    EXPECT_FALSE(serverMessages.sendToAll(connected, S2C_MAPCHANGE, mapChangeParams("m")));
    EXPECT_EQ(log.str(),
              "Couldn't send message (type 16): send() called with unrecognized client ID 0\n"
              "Couldn't send message (type 16): send() called with unrecognized client ID 2\n");
    const bool nobody[8] = {};
    EXPECT_TRUE(serverMessages.sendToAll(nobody, S2C_MAPCHANGE, mapChangeParams("m")));
}

TEST_F(SendFailures, TheClientReportsOnItsConsole) {
    // The client has one peer, so send takes no id. Before initialization both the parameter
    // message and the input record fail, and S2C_INIT is refused as a type the client does not
    // send.
    EXPECT_FALSE(clientMessages.send(C2S_DISCONNECT, disconnectParams()));
    EXPECT_FALSE(clientMessages.sendInput(InputCmd{}));
    EXPECT_FALSE(clientMessages.send(S2C_INIT, VarStore()));
    EXPECT_EQ(console.str(), "Couldn't send message (type 3): Can't send, not initialized\n"
                             "Couldn't send message (type 12): Can't send, not initialized\n"
                             "Unrecognized net message (type 2)\n");
    EXPECT_EQ(client.errorText(), "");
}

}  // namespace
}  // namespace va
