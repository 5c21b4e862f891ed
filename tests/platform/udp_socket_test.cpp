/*
 * Tests the socket layer's Winsock-style error reporting and its UDP sockets: error codes and
 * their names, the mapping from errno and from host lookup errors, the raw socket address bytes
 * that Ipv4Address keeps, host lookup, and non-blocking sockets on loopback. The LoopbackSockets
 * fixture opens two sockets, makes them non-blocking and binds each to port 0 before every test,
 * so the tests send between a and b or read the errors they report.
 */
#include "platform/udp_socket.h"
#include "platform/winsock_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <string>
#include <vector>

namespace va {
namespace {

// Codes in the Winsock range that have no name, such as 10000 and 10066, come back as "UNKNOWN
// ERROR", as does wsa::kUnknown, while 0 reads "NO ERROR".
TEST(WinsockErrors, NamesTheCodesTheTransportsReport) {
    const struct {
        int code;
        std::string name;
    } cases[] = {
        {0, "NO ERROR"},
        {10004, "WSAEINTR"},
        {10035, "WSAEWOULDBLOCK"},
        {10038, "WSAENOTSOCK"},
        {10048, "WSAEADDRINUSE"},
        {10054, "WSAECONNRESET"},
        {10061, "WSAECONNREFUSED"},
        {10093, "WSANOTINITIALISED"},
        {10101, "WSAEDISCON"},
        {11001, "WSAHOST_NOT_FOUND"},
        {11004, "WSANO_DATA"},
        {10000, "UNKNOWN ERROR"},
        {10066, "UNKNOWN ERROR"},
        {wsa::kUnknown, "UNKNOWN ERROR"},
    };
    for (const auto& c : cases) EXPECT_EQ(wsaErrorName(c.code), c.name) << c.code;
}

TEST(WinsockErrors, SystemErrorsMapToTheirWinsockNames) {
    const struct {
        int error;
        std::string name;
    } cases[] = {
        {EWOULDBLOCK, "WSAEWOULDBLOCK"},   {EAGAIN, "WSAEWOULDBLOCK"},
        {ECONNREFUSED, "WSAECONNREFUSED"}, {ECONNRESET, "WSAECONNRESET"},
        {EADDRINUSE, "WSAEADDRINUSE"},     {EBADF, "WSAEBADF"},
        {EMSGSIZE, "WSAEMSGSIZE"},         {ENOENT, "UNKNOWN ERROR"},
    };
    // EWOULDBLOCK and EAGAIN both map to WSAEWOULDBLOCK, and an errno with no Winsock counterpart,
    // such as ENOENT, gives a code named as unknown.
    for (const auto& c : cases) EXPECT_EQ(wsaErrorName(wsaCodeFromErrno(c.error)), c.name);

    EXPECT_STREQ(wsaErrorName(wsaCodeFromLookupError(EAI_NONAME, 0)), "WSAHOST_NOT_FOUND");
    EXPECT_STREQ(wsaErrorName(wsaCodeFromLookupError(EAI_AGAIN, 0)), "WSATRY_AGAIN");
    EXPECT_STREQ(wsaErrorName(wsaCodeFromLookupError(EAI_FAIL, 0)), "WSANO_RECOVERY");

    // Would-block, refused and reset all count as nothing pending, while a bad descriptor does
    // not.
    EXPECT_TRUE(wsaMeansNothingPending(wsaCodeFromErrno(EWOULDBLOCK)));
    EXPECT_TRUE(wsaMeansNothingPending(wsaCodeFromErrno(ECONNREFUSED)));
    EXPECT_TRUE(wsaMeansNothingPending(wsaCodeFromErrno(ECONNRESET)));
    EXPECT_FALSE(wsaMeansNothingPending(wsaCodeFromErrno(EBADF)));
}

TEST(Ipv4Address, KeepsTheRawSocketAddressBytes) {
    const Ipv4Address address({127, 0, 0, 1}, 15050);
    // AF_INET (2) comes first in little-endian, then port 15050 in big-endian as 0x3a 0xca (0x3aca
    // is 15050), then the four address bytes, and the rest stays zero.
    const std::array<uint8_t, 16> raw = {2, 0, 0x3a, 0xca, 127, 0, 0, 1};
    EXPECT_EQ(address.raw(), raw);
    EXPECT_EQ(address.port(), 15050);
    EXPECT_EQ(address.dotted(), "127.0.0.1");
    // networkAddress gives the address in network byte order, so its bytes in memory equal bytes 4
    // to 7 of raw.
    const uint32_t network = address.networkAddress();
    EXPECT_EQ(std::memcmp(&network, raw.data() + 4, 4), 0);
    // Ordered by the raw bytes: the port (big-endian) before the address.
    EXPECT_LT(Ipv4Address({127, 0, 0, 2}, 1), Ipv4Address({127, 0, 0, 1}, 2));
}

TEST(HostLookup, FindsDottedAndLocalNames) {
    std::array<uint8_t, 4> address{};
    int error = 0;
    ASSERT_TRUE(lookupIpv4Host("127.0.0.1", address, error));
    EXPECT_EQ(address, (std::array<uint8_t, 4>{127, 0, 0, 1}));
    ASSERT_TRUE(lookupIpv4Host("localhost", address, error));
    EXPECT_EQ(address[0], 127);
}

class LoopbackSockets : public ::testing::Test {
protected:
    void SetUp() override {
        for (UdpSocket* s : {&a, &b}) {
            ASSERT_TRUE(s->open());
            ASSERT_TRUE(s->setNonBlocking());
            ASSERT_TRUE(s->bind(0));
        }
    }
    UdpSocket a, b;
};

TEST_F(LoopbackSockets, DatagramsArriveWithTheirSender) {
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
    ASSERT_TRUE(a.send(data.data(), data.size(), Ipv4Address::loopback(b.localPort())));
    b.waitReadable(2000000);
    std::vector<uint8_t> buffer(100);
    Ipv4Address from;
    const int received = b.receive(buffer.data(), buffer.size(), from);
    ASSERT_EQ(received, 5);
    buffer.resize(5);
    EXPECT_EQ(buffer, data);
    // The sender comes back as loopback with a's bound port, the address b would reply to.
    EXPECT_EQ(from, Ipv4Address::loopback(a.localPort()));
}

TEST_F(LoopbackSockets, NothingPendingIsWouldBlock) {
    uint8_t buffer[16];
    Ipv4Address from;
    // With nothing queued, the non-blocking receive returns -1 and lastError holds the would-block
    // code.
    EXPECT_EQ(a.receive(buffer, sizeof buffer, from), -1);
    EXPECT_STREQ(wsaErrorName(a.lastError()), "WSAEWOULDBLOCK");
}

TEST_F(LoopbackSockets, ABoundPortCannotBeBoundTwice) {
    UdpSocket c;
    ASSERT_TRUE(c.open());
    // c is opened but left blocking and unbound; binding it to a's port fails with address-in-use.
    EXPECT_FALSE(c.bind(a.localPort()));
    EXPECT_STREQ(wsaErrorName(c.lastError()), "WSAEADDRINUSE");
}

TEST_F(LoopbackSockets, ShutdownAndCloseOfAnUnconnectedSocketSucceed) {
    EXPECT_TRUE(a.shutdown());
    EXPECT_TRUE(a.close());
    EXPECT_FALSE(a.isOpen());
}

}  // namespace
}  // namespace va
