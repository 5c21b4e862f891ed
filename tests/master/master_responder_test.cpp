// The master's rules on a clock the tests move by hand: who gets listed, and what goes back to
// whom for how many bytes. Datagrams are built as a sender would put them on the wire.
#include "master/master_responder.h"
#include "net/messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

namespace va::test {
namespace {

using Bytes = std::vector<uint8_t>;

Ipv4Address at(uint8_t d, uint16_t port) { return Ipv4Address({10, 0, 0, d}, port); }

class Responder : public ::testing::Test {
protected:
    // The master under test, made with the limits as they are at its first use.
    MasterResponder& master() {
        if (!m_master) m_master = std::make_unique<MasterResponder>(limits, log, now);
        return *m_master;
    }
    void restart() { m_master.reset(); }

    MasterAnswer receive(const Ipv4Address& from, const Bytes& payload, uint32_t connNumber = 7,
                         HeaderExtension extension = {}) {
        PacketHeader header{};
        header.connNumber = connNumber;
        header.extension = extension;
        const int32_t length = int32_t(payload.size());
        return master().answer(from, readMasterRequest(header, payload.data(), length), now);
    }
    MasterAnswer heartbeat(const Ipv4Address& from, uint16_t gamePort) {
        return receive(from, {S2M_HEARTBEAT, uint8_t(gamePort), uint8_t(gamePort >> 8)});
    }
    // The query reply a game server sends back to a challenge.
    void answerChallenge(const MasterAnswer& challenge, const Ipv4Address& from) {
        receive(from, {S2C_QUERYREPLY, 0, 0, 0, 0}, challenge.connNumber);
    }
    // A server at 10.0.0.d:port that beats from another port and answers the challenge.
    void list(uint8_t d, uint16_t port) {
        const MasterAnswer challenge = heartbeat(at(d, 40000), port);
        ASSERT_TRUE(challenge.send);
        answerChallenge(challenge, at(d, port));
    }
    void listMany(size_t count) {
        for (size_t i = 0; i < count; ++i) list(uint8_t(1 + i / 200), uint16_t(20000 + i));
        ASSERT_EQ(master().serverCount(), count);
    }
    MasterAnswer listQuery(const Ipv4Address& from, HeaderExtension extension = {}) {
        return receive(from, {C2M_LISTQUERY}, 7, extension);
    }

    std::ostringstream log;
    MasterLimits limits{.maxServersPerAddress = 1000,
                        .heartbeatsPerAddressPerSecond = 1000,
                        .heartbeatBurstPerAddress = 1000};
    uint32_t now = 100000;

private:
    std::unique_ptr<MasterResponder> m_master;
};

TEST_F(Responder, AHeartbeatOnlyBringsAChallengeToTheAnnouncedPort) {
    const MasterAnswer challenge = heartbeat(at(5, 40000), 15050);
    ASSERT_TRUE(challenge.send);
    EXPECT_EQ(challenge.to, at(5, 15050));
    EXPECT_EQ(Bytes(challenge.payload.begin(), challenge.payload.end()), Bytes{C2S_QUERY});
    // Beats alone list nothing, however many.
    for (int i = 0; i < 10; ++i) heartbeat(at(5, 40000), 15050);
    EXPECT_EQ(master().serverCount(), 0u);

    // Only the echo from the announced address and port lists the server.
    const struct {
        Ipv4Address from;
        uint32_t connNumber;
        size_t listed;
    } replies[] = {{at(5, 15051), challenge.connNumber, 0},
                   {at(6, 15050), challenge.connNumber, 0},
                   {at(5, 15050), challenge.connNumber + 1, 0},
                   {at(5, 15050), challenge.connNumber, 1}};
    for (const auto& reply : replies) {
        receive(reply.from, {S2C_QUERYREPLY}, reply.connNumber);
        EXPECT_EQ(master().serverCount(), reply.listed)
            << reply.from.dotted() << ":" << reply.from.port();
    }
    EXPECT_NE(log.str().find("added 10.0.0.5:15050 (1 listed)"), std::string::npos);
    // A heartbeat without a port, or anything else, gets nothing back.
    EXPECT_FALSE(heartbeat(at(5, 40000), 0).send);
    EXPECT_FALSE(receive(at(5, 40000), {C2S_QUERY}).send);
}

TEST_F(Responder, AListingLivesOnAnswersNotOnHeartbeats) {
    limits.expiryMillis = 45000;
    const Ipv4Address server = at(5, 15050);
    list(5, 15050);
    // Forged heartbeats keep coming but nobody answers: the server goes after the expiry.
    for (int second = 1; second <= 46; ++second) {
        now += 1000;
        heartbeat(at(5, 40000), server.port());
        master().expire(now);
    }
    EXPECT_EQ(master().serverCount(), 0u);
    EXPECT_NE(log.str().find("removed 10.0.0.5:15050 (no answer; 0 listed)"), std::string::npos);

    // A server that answers stays; an answer too late for its challenge counts for nothing.
    list(5, 15050);
    for (int beat = 1; beat <= 6; ++beat) {
        now += 15000;
        answerChallenge(heartbeat(at(5, 40000), server.port()), server);
        master().expire(now);
    }
    EXPECT_EQ(master().serverCount(), 1u);
    const MasterAnswer late = heartbeat(at(5, 40000), server.port());
    now += 2 * AddressProofs::kWindowMillis;
    answerChallenge(late, server);
    now += 30000;
    master().expire(now);
    EXPECT_EQ(master().serverCount(), 0u);
}

TEST_F(Responder, AStrangerGetsAtMostThreeTimesItsBytesInOneShortList) {
    const struct {
        size_t listed, entries;
        bool cookie;
    } cases[] = {{0, 0, false}, {5, 5, false}, {20, 20, false}, {21, 20, true}, {1000, 20, true}};
    for (const auto& c : cases) {
        restart();
        listMany(c.listed);
        const MasterAnswer reply = listQuery(at(99, 5000));
        ASSERT_TRUE(reply.send) << c.listed;
        EXPECT_FALSE(reply.proven);
        EXPECT_EQ(reply.to, at(99, 5000));
        EXPECT_EQ(reply.connNumber, 7u);  // the query's, echoed
        EXPECT_EQ(reply.payload.size(), c.entries * 6) << c.listed;
        EXPECT_LE(kPacketHeaderSize + reply.payload.size(), 3 * (kPacketHeaderSize + 1));
        EXPECT_EQ(reply.extension.tag == kExtensionListCookie, c.cookie) << c.listed;
    }
}

TEST_F(Responder, TheCookieBroughtBackFromItsAddressGetsTheWholeList) {
    listMany(300);
    const Ipv4Address client = at(99, 5000);
    const HeaderExtension cookie = listQuery(client).extension;
    ASSERT_EQ(cookie.tag, kExtensionListCookie);
    HeaderExtension forged = cookie;
    forged.value[0] ^= 1;
    const struct {
        const char* what;
        Ipv4Address from;
        HeaderExtension extension;
        uint32_t later;  // after the cookie was made
        bool whole;
    } cases[] = {
        {"brought back", client, cookie, 0, true},
        {"from another port", at(99, 5001), cookie, 0, false},
        {"from another address", at(98, 5000), cookie, 0, false},
        {"changed", client, forged, 0, false},
        {"without its tag", client, {kExtensionNone, cookie.value}, 0, false},
        {"in the next window", client, cookie, AddressProofs::kWindowMillis, true},
        {"two windows later", client, cookie, 2 * AddressProofs::kWindowMillis, false},
    };
    const uint32_t made = now;
    for (const auto& c : cases) {
        now = made + c.later;
        const MasterAnswer reply = listQuery(c.from, c.extension);
        EXPECT_EQ(reply.proven, c.whole) << c.what;
        EXPECT_EQ(reply.payload.size(), c.whole ? 300u * 6 : 20u * 6) << c.what;
    }
}

TEST_F(Responder, AClientOverItsLimitGetsAShortListAsItsAnswer) {
    limits.queryBurstPerAddress = 2;
    listMany(30);
    const Ipv4Address client = at(99, 5000);
    const HeaderExtension cookie = listQuery(client).extension;
    std::vector<bool> whole;
    for (int i = 0; i < 3; ++i) {
        const MasterAnswer reply = listQuery(client, cookie);
        whole.push_back(reply.proven);
        if (!reply.proven) EXPECT_EQ(reply.extension.tag, kExtensionNone);  // no second round
    }
    EXPECT_EQ(whole, (std::vector<bool>{true, true, false}));
}

TEST_F(Responder, StrangersFillingTheLimitsCannotStopAListedServersChallenges) {
    limits =
        MasterLimits{.heartbeatsPerSecond = 1, .heartbeatBurst = 50, .maxTrackedAddresses = 16};
    const Ipv4Address server = at(1, 15050);
    list(1, 15050);
    ASSERT_EQ(master().serverCount(), 1u);
    // Forged heartbeats from 200 addresses empty the shared bucket and fill the address table.
    for (uint8_t d = 2; d < 202; ++d) heartbeat(at(d, 40000), 15050);
    EXPECT_FALSE(heartbeat(at(250, 40000), 15050).send);
    now += ServerRegistry::kChallengeGapMillis;
    EXPECT_TRUE(heartbeat(at(1, 40000), server.port()).send);
    // ...but at most once a second, however often it is named.
    EXPECT_FALSE(heartbeat(at(1, 40001), server.port()).send);
}

}  // namespace
}  // namespace va::test
