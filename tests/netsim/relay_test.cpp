// The relay with real sockets on loopback: an echo server behind it, a client in front.
#include "netsim/relay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace va::netsim {
namespace {

using Clock = std::chrono::steady_clock;

// Sends back every datagram it gets, on a thread of its own.
class EchoServer {
public:
    EchoServer() {
        m_socket.open();
        m_socket.setNonBlocking();
        m_socket.bind(0);
        m_thread = std::thread([this] {
            uint8_t buffer[2048];
            Ipv4Address from;
            while (!m_stop) {
                m_socket.waitReadable(2000);
                for (int n; (n = m_socket.receive(buffer, sizeof buffer, from)) >= 0;)
                    m_socket.send(buffer, size_t(n), from);
            }
        });
    }
    ~EchoServer() {
        m_stop = true;
        m_thread.join();
    }
    uint16_t port() const { return m_socket.localPort(); }

private:
    UdpSocket m_socket;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class RelayTest : public ::testing::Test {
protected:
    void start(const LinkSettings& link) {
        RelaySettings settings;
        settings.target = "127.0.0.1:" + std::to_string(echo.port());
        settings.up = settings.down = link;
        std::string error;
        ASSERT_TRUE(relay.start(settings, error)) << error;
        ASSERT_TRUE(client.open() && client.setNonBlocking() && client.bind(0));
    }
    // Sends count numbered datagrams about 2 ms apart and collects the echoes until waitMs after
    // the last: the round trip of each that came back, by number (negative: never came).
    std::vector<int> roundTrips(int count, int waitMs) {
        std::vector<int> trips(size_t(count), -1);
        std::vector<Clock::time_point> sent{size_t(count)};
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(waitMs);
        int next = 0;
        while (next < count || Clock::now() < end) {
            if (next < count) {
                const uint8_t number[2] = {uint8_t(next), uint8_t(next >> 8)};
                sent[size_t(next)] = Clock::now();
                client.send(number, 2, Ipv4Address::loopback(relay.port()));
                end = Clock::now() + std::chrono::milliseconds(waitMs);  // after the last one
                ++next;
            }
            client.waitReadable(1000);
            uint8_t buffer[16];
            Ipv4Address from;
            for (int n; (n = client.receive(buffer, sizeof buffer, from)) == 2;) {
                const int i = buffer[0] | buffer[1] << 8;
                if (i < count && trips[size_t(i)] < 0)
                    trips[size_t(i)] = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               Clock::now() - sent[size_t(i)])
                                               .count());
            }
            std::this_thread::sleep_for(std::chrono::microseconds(1500));
        }
        return trips;
    }

    EchoServer echo;
    Relay relay;
    UdpSocket client;
};

TEST_F(RelayTest, DelaysEachWayAndKeepsTheOrder) {
    LinkSettings link;
    link.delayMs = 40;
    start(link);
    const std::vector<int> trips = roundTrips(50, 300);
    for (size_t i = 0; i < trips.size(); ++i) {
        EXPECT_GE(trips[i], 79) << i;       // whole milliseconds, cut
        EXPECT_LT(trips[i], 80 + 60) << i;  // a loaded machine's scheduling, not the relay's
    }
    EXPECT_EQ(relay.counts().clients, 1u);
}

TEST_F(RelayTest, LosesItsShareAndNothingWhileDown) {
    LinkSettings link;
    link.lossPercent = 20;
    start(link);
    std::vector<int> trips = roundTrips(400, 300);
    // The seeded link decides which of the 400 are lost on the way up, whatever the timing.
    const RelayCounts counts = relay.counts();
    EXPECT_EQ(counts.up.sent, 400u);
    EXPECT_GT(counts.up.lost, 400u * 15 / 100);
    EXPECT_LT(counts.up.lost, 400u * 25 / 100);
    // Nothing comes back that the links did not let through both ways.
    const auto returned = 400 - std::count(trips.begin(), trips.end(), -1);
    EXPECT_LE(uint64_t(returned), counts.down.sent - counts.down.lost);
    EXPECT_GT(returned, 400 * 50 / 100);
    relay.setDown(true);
    trips = roundTrips(50, 100);
    EXPECT_EQ(std::count(trips.begin(), trips.end(), -1), 50);
    relay.setDown(false);
    trips = roundTrips(50, 300);
    EXPECT_LT(std::count(trips.begin(), trips.end(), -1), 50);
}

}  // namespace
}  // namespace va::netsim
