/*
 * Wraps a POSIX UDP socket with Winsock-style errors: a failing call stores
 * wsaCodeFromErrno(errno) through fail() and returns false or -1, so callers read lastError().
 * Ipv4Address keeps a sockaddr-like raw form (family low byte first, port high byte first, then
 * the four address bytes) that toSockaddr and fromSockaddr convert. Receiving and sending retry
 * when a signal interrupts them; receiveBatch takes up to 64 datagrams in one recvmmsg call.
 * lookupIpv4Host resolves a name to the first IPv4 address getaddrinfo returns.
 */
#include "platform/udp_socket.h"

#include "platform/winsock_errors.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace va {
namespace {

sockaddr_in toSockaddr(const Ipv4Address& address) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(address.port());
    // The address bytes sit at raw offset 4, after family and port.
    std::memcpy(&sa.sin_addr, address.raw().data() + 4, 4);
    return sa;
}

Ipv4Address fromSockaddr(const sockaddr_in& sa) {
    std::array<uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &sa.sin_addr, 4);
    return Ipv4Address(bytes, ntohs(sa.sin_port));
}

}  // namespace

Ipv4Address::Ipv4Address(std::array<uint8_t, 4> address, uint16_t port) {
    m_raw[0] = AF_INET & 0xff;
    m_raw[1] = AF_INET >> 8;
    // Port high byte first: 27960 (0x6D38) is stored as 0x6D, 0x38.
    m_raw[2] = uint8_t(port >> 8);
    m_raw[3] = uint8_t(port);
    std::memcpy(m_raw.data() + 4, address.data(), 4);
}

// The bytes are copied as stored, so the value is in network order, the form s_addr uses.
uint32_t Ipv4Address::networkAddress() const {
    uint32_t address;
    std::memcpy(&address, m_raw.data() + 4, 4);
    return address;
}

uint16_t Ipv4Address::port() const { return uint16_t(m_raw[2] << 8 | m_raw[3]); }

std::string Ipv4Address::dotted() const {
    return std::to_string(m_raw[4]) + "." + std::to_string(m_raw[5]) + "." +
           std::to_string(m_raw[6]) + "." + std::to_string(m_raw[7]);
}

UdpSocket::~UdpSocket() {
    if (isOpen()) ::close(m_fd);
}

// Always returns false, so callers can write "ok || fail()".
bool UdpSocket::fail() {
    m_lastError = wsaCodeFromErrno(errno);
    return false;
}

bool UdpSocket::open() {
    // Opening again closes the earlier descriptor instead of leaking it.
    if (isOpen()) ::close(m_fd);
    m_fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    // fail() runs only when socket() failed, because || short-circuits.
    return m_fd >= 0 || fail();
}

bool UdpSocket::setNonBlocking() {
    const int flags = ::fcntl(m_fd, F_GETFL, 0);
    // The current flags are read first so that setting O_NONBLOCK keeps the rest.
    return (flags >= 0 && ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) == 0) || fail();
}

bool UdpSocket::enableBroadcast() {
    const int on = 1;
    return ::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 || fail();
}

bool UdpSocket::bind(uint16_t port, const std::array<uint8_t, 4>& local) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    std::memcpy(&sa.sin_addr.s_addr, local.data(), local.size());
    return ::bind(m_fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 || fail();
}

void UdpSocket::waitReadable(int microseconds, int otherDescriptor) {
    // poll rather than select: select cannot watch descriptors above FD_SETSIZE.
    pollfd entries[2] = {{m_fd, POLLIN, 0}, {otherDescriptor, POLLIN, 0}};
    // Microseconds split into seconds and nanoseconds: 1500000 gives {1, 500000000}.
    const timespec timeout{microseconds / 1000000, long(microseconds % 1000000) * 1000};
    ::ppoll(entries, otherDescriptor >= 0 ? 2 : 1, &timeout, nullptr);
}

int UdpSocket::receive(uint8_t* buffer, size_t capacity, Ipv4Address& from) {
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    ssize_t received;
    do {
        // length is the capacity of sa on input and the source's size on output.
        received = ::recvfrom(m_fd, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&sa), &length);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        fail();
        return -1;
    }
    from = fromSockaddr(sa);
    return int(received);
}

int UdpSocket::receiveBatch(uint8_t* buffers, size_t capacity, size_t count, int* lengths,
                            Ipv4Address* from) {
    constexpr size_t kMaxBatch = 64;
    // The header arrays hold 64 entries, so a larger request is cut to 64.
    count = std::min(count, kMaxBatch);
    std::array<mmsghdr, kMaxBatch> messages{};
    std::array<iovec, kMaxBatch> pieces{};
    std::array<sockaddr_in, kMaxBatch> sources{};
    for (size_t i = 0; i < count; ++i) {
        // The buffers are one block; datagram i goes at offset i * capacity.
        pieces[i] = {buffers + i * capacity, capacity};
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &sources[i];
        messages[i].msg_hdr.msg_namelen = sizeof sources[i];
    }
    int received;
    do {
        received = ::recvmmsg(m_fd, messages.data(), unsigned(count), 0, nullptr);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        fail();
        return -1;
    }
    for (int i = 0; i < received; ++i) {
        const bool cut = (messages[size_t(i)].msg_hdr.msg_flags & MSG_TRUNC) != 0;
        // A truncated datagram reports capacity + 1, e.g. 1401 for a 1400-byte slot, so the caller
        // sees that it did not fit.
        lengths[i] = cut ? int(capacity) + 1 : int(messages[size_t(i)].msg_len);
        from[i] = fromSockaddr(sources[size_t(i)]);
    }
    return received;
}

bool UdpSocket::send(const uint8_t* data, size_t size, const Ipv4Address& to) {
    const sockaddr_in sa = toSockaddr(to);
    ssize_t sent;
    do {
        sent = ::sendto(m_fd, data, size, 0, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    } while (sent < 0 && errno == EINTR);
    // Any non-negative count counts as sent; fail() runs only on error.
    return sent >= 0 || fail();
}

bool UdpSocket::shutdown() {
    // An unconnected datagram socket reports "not connected" here although the shutdown took
    // place; Winsock does not, so neither do we.
    return ::shutdown(m_fd, SHUT_RDWR) == 0 || errno == ENOTCONN || fail();
}

bool UdpSocket::close() {
    const int fd = m_fd;
    m_fd = -1;  // closed even when close reports an error: the descriptor must not be reused
    return ::close(fd) == 0 || fail();
}

uint16_t UdpSocket::localPort() const {
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    // A closed socket or a failing getsockname gives port 0.
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &length) != 0) return 0;
    return ntohs(sa.sin_port);
}

bool lookupIpv4Host(const std::string& host, std::array<uint8_t, 4>& address, int& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &result);
    if (status != 0 || !result) {
        // getaddrinfo succeeding with no entries is reported as host not found.
        error = status != 0 ? wsaCodeFromLookupError(status, errno) : wsa::kHostNotFound;
        return false;
    }
    // Only the first entry is used; the AF_INET hint makes ai_addr a sockaddr_in.
    const auto* sa = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    std::memcpy(address.data(), &sa->sin_addr, 4);
    ::freeaddrinfo(result);
    return true;
}

}  // namespace va
