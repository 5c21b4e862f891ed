// UDP over IPv4 for the transports: one non-blocking datagram socket, its peer addresses and the
// host-name lookup. Failures are kept as Winsock codes (platform/winsock_errors.h).
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

namespace va {

// An IPv4 socket address as its 16 raw bytes: family (2, little-endian), port (network order),
// address (network order), 8 zero bytes. The server orders its peers by these bytes.
class Ipv4Address {
public:
    Ipv4Address() = default;
    // address: the four bytes in network order, as the first byte of a.b.c.d is a.
    Ipv4Address(std::array<uint8_t, 4> address, uint16_t port);
    static Ipv4Address loopback(uint16_t port) { return Ipv4Address({127, 0, 0, 1}, port); }

    // The 32-bit address in network order (its first byte in memory is a of a.b.c.d).
    uint32_t networkAddress() const;
    uint16_t port() const;
    std::string dotted() const;  // "a.b.c.d"
    const std::array<uint8_t, 16>& raw() const { return m_raw; }

    auto operator<=>(const Ipv4Address&) const = default;

private:
    std::array<uint8_t, 16> m_raw{};
};

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();  // closes the socket when still open
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Each operation returns false on failure and keeps the Winsock code in lastError().
    bool open();
    bool setNonBlocking();
    // Lets send reach a broadcast address (the server browser's LAN search alone does).
    bool enableBroadcast();
    // On the local address (all zeros: any); port 0 lets the system choose.
    bool bind(uint16_t port, const std::array<uint8_t, 4>& local = {});
    // Waits until a datagram is pending, the other descriptor (when not -1) has something to
    // read, a signal comes, or the time is up; the answer is only a hint.
    void waitReadable(int microseconds, int otherDescriptor = -1);
    // The length of the datagram received into buffer (cut to capacity), or -1.
    int receive(uint8_t* buffer, size_t capacity, Ipv4Address& from);
    // Up to count pending datagrams with one call: datagram i goes to buffers + i * capacity,
    // its length to lengths[i] (capacity + 1 when it was longer and got cut) and its source to
    // from[i]. Returns how many arrived, or -1 (nothing pending is WSAEWOULDBLOCK).
    int receiveBatch(uint8_t* buffers, size_t capacity, size_t count, int* lengths,
                     Ipv4Address* from);
    bool send(const uint8_t* data, size_t size, const Ipv4Address& to);
    bool shutdown();  // both directions
    bool close();

    bool isOpen() const { return m_fd >= 0; }
    // For one poll() over many sockets (the server browser's queries).
    int descriptor() const { return m_fd; }
    int lastError() const { return m_lastError; }
    uint16_t localPort() const;  // 0 when not bound

private:
    bool fail();

    int m_fd = -1;
    int m_lastError = 0;
};

// Looks up host as an IPv4 name or dotted address; the first address found. On failure error
// holds the Winsock code (WSAHOST_NOT_FOUND when the name is unknown).
bool lookupIpv4Host(const std::string& host, std::array<uint8_t, 4>& address, int& error);

}  // namespace va
