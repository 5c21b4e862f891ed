// The master's table of servers, on a clock the tests move by hand.
#include "master/server_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace va::test {
namespace {

// memcpy keeps the octets in the order given. ip(10, 0, 0, 1) holds the bytes 10, 0, 0, 1 in
// memory whatever the host's byte order.
uint32_t ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

using Proof = ServerRegistry::Proof;
using Bytes = std::vector<uint8_t>;

// Copies a reply span into a vector, so EXPECT_EQ can compare it and print it.
Bytes bytes(std::span<const uint8_t> span) { return Bytes(span.begin(), span.end()); }

TEST(ServerRegistry, ProofsAddRenewAndStopAtTheCaps) {
    // Allows four servers in all and two per address. A server is removed 45000 ms after its last
    // proof.
    ServerRegistry registry(4, 2, 45000);
    const struct {
        ListedServer server;
        Proof expected;
    } proofs[] = {
        {{ip(10, 0, 0, 1), 15050}, Proof::kAdded},
        {{ip(10, 0, 0, 1), 15050}, Proof::kRenewed},
        {{ip(10, 0, 0, 1), 15051}, Proof::kAdded},
        {{ip(10, 0, 0, 1), 15052}, Proof::kRefused},  // two per address
        {{ip(10, 0, 0, 2), 15050}, Proof::kAdded},
        {{ip(10, 0, 0, 3), 15050}, Proof::kAdded},
        {{ip(10, 0, 0, 4), 15050}, Proof::kRefused},  // four in all
        {{ip(10, 0, 0, 3), 15050}, Proof::kRenewed},  // a listed server still renews when full
    };
    // The rows are proved in order, so each row's expected result depends on the rows above it.
    for (const auto& proof : proofs)
        EXPECT_EQ(registry.prove(proof.server, 0), proof.expected)
            << listedServerText(proof.server);
    EXPECT_EQ(registry.size(), 4u);
}

TEST(ServerRegistry, AListedServerIsChallengedAtMostOnceASecond) {
    ServerRegistry registry(4, 4, 45000);
    const ListedServer server{ip(10, 0, 0, 1), 15050};
    // A server that isn't listed gets false here.
    EXPECT_FALSE(registry.takeChallenge(server, 5000));  // not listed: not the registry's to say
    registry.prove(server, 5000);
    const struct {
        uint32_t at;
        bool allowed;
    } challenges[] = {{5999, false}, {6000, true}, {6500, false}, {7000, true}, {7001, false}};
    for (const auto& c : challenges)
        EXPECT_EQ(registry.takeChallenge(server, c.at), c.allowed) << c.at;
}

TEST(ServerRegistry, SilentServersExpireAndFreeTheirPlaces) {
    // One server per address. The proof at 1000 lapses at 1000 + 45000 = 46000, and the proof at
    // 20000 lapses at 65000.
    ServerRegistry registry(2, 1, 45000);
    registry.prove({ip(10, 0, 0, 1), 15050}, 1000);
    registry.prove({ip(10, 0, 0, 2), 15050}, 20000);
    std::vector<std::string> removed;
    const auto record = [&](const ListedServer& s) { removed.push_back(listedServerText(s)); };
    registry.expire(45999, record);
    EXPECT_TRUE(removed.empty());
    registry.expire(46000, record);
    EXPECT_EQ(removed, std::vector<std::string>{"10.0.0.1:15050"});
    // The expired server's address may list a server again, and the table has room.
    EXPECT_EQ(registry.prove({ip(10, 0, 0, 1), 15060}, 46000), Proof::kAdded);
    registry.expire(65000, record);
    EXPECT_EQ(removed.back(), "10.0.0.2:15050");
    EXPECT_EQ(registry.size(), 1u);
}

TEST(ServerRegistry, TheReplyHoldsSixBytesPerServerUpToItsLimit) {
    ServerRegistry registry(10, 10, 45000);
    EXPECT_TRUE(registry.listReply(100).empty());
    registry.prove({ip(192, 168, 1, 2), 0x1234}, 0);
    registry.prove({ip(10, 0, 0, 1), 15050}, 0);
    const Bytes expected = {10, 0, 0, 1, 0xca, 0x3a, 192, 168, 1, 2, 0x34, 0x12};
    EXPECT_EQ(bytes(registry.listReply(100)), expected);
    // A limit of 1 caps the reply at one 6-byte entry.
    EXPECT_EQ(registry.listReply(1).size(), 6u);
    registry.prove({ip(10, 0, 0, 9), 1}, 0);
    EXPECT_EQ(registry.listReply(100).size(), 18u);  // rebuilt after the table changed
}

TEST(ServerRegistry, ShortRepliesTakeTurnsThroughTheList) {
    ServerRegistry registry(10, 10, 45000);
    for (uint16_t port = 1; port <= 5; ++port) registry.prove({ip(10, 0, 0, 1), port}, 0);
    // Reads each entry's low port byte at offset 4. That is enough here because the ports run from
    // 1 to 5.
    const auto ports = [](std::span<const uint8_t> reply) {
        std::vector<int> found;
        for (size_t at = 0; at + 6 <= reply.size(); at += 6) found.push_back(reply[at + 4]);
        return found;
    };
    EXPECT_EQ(ports(registry.shortReply(2)), (std::vector<int>{1, 2}));
    EXPECT_EQ(ports(registry.shortReply(2)), (std::vector<int>{3, 4}));
    // Each short reply continues where the last one stopped and wraps to the start, giving 5 then
    // 1.
    EXPECT_EQ(ports(registry.shortReply(2)), (std::vector<int>{5, 1}));
    // Asking for the whole list returns it from the start rather than from the current turn.
    EXPECT_EQ(ports(registry.shortReply(5)), (std::vector<int>{1, 2, 3, 4, 5}));  // all of them
    EXPECT_TRUE(registry.shortReply(0).empty());
}

}  // namespace
}  // namespace va::test
