// The two datagram transports behind small interfaces: the server's (one socket, many peers, each
// known by a client id) and the client's (one socket, one server). The applications hand in a
// handler that receives every datagram and every idle pass. Failures return false and append
// a message to the object's error text, which the owner prints after its own message and clears.
#pragma once

#include "net/packet_header.h"
#include "platform/udp_socket.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace va {

constexpr uint32_t kNoClientId = 0xffffffffu;
// The most a source that has not shown it receives at its address gets back for each byte it
// sent (headers counted): nobody can use our programs to flood a third party with more.
constexpr size_t kStrangerReplyFactor = 3;

// Where the datagram being handled came from. Any source can be forged: only a client id,
// which the application grants to a source that has shown that it receives what we send, says
// who sent it.
struct DatagramSource {
    Ipv4Address address;
    uint32_t connNumber = 0;
    HeaderExtension extension{};  // what our own programs put in the header
    // The id this address holds under another connection number (a new connection from the
    // same socket, or a forger who knows the address), else kNoClientId.
    uint32_t heldBy = kNoClientId;
};

class NetServerHandler {
public:
    virtual ~NetServerHandler() = default;
    // A message from a client id, or with kNoClientId from a source the application has not
    // admitted (the transport's source() tells which). A negative length is a pass: every
    // pending datagram has been handed over. Returns true to keep looping.
    virtual bool handleDatagram(const uint8_t* data, int32_t length, uint32_t clientId) = 0;
    // How long the loop may wait for a datagram before the next idle pass: the server sleeps
    // until its next frame is due instead of polling.
    virtual uint32_t idleWaitMicros() { return 100; }
    // A descriptor whose input also ends the wait (the server's console on standard input), or
    // -1 for none.
    virtual int wakeDescriptor() { return -1; }
};

class NetClientHandler {
public:
    virtual ~NetClientHandler() = default;
    // (nullptr, -1) when nothing was received in this pass. Returns true to keep looping.
    virtual bool handleDatagram(const uint8_t* data, int32_t length) = 0;
};

// Appended failure messages, kept until the owner clears them.
class TransportErrors {
public:
    const std::string& errorText() const { return m_error; }
    void clearError() { m_error.clear(); }

protected:
    void appendError(const std::string& text) { m_error += text; }
    // Appends "Call to <call>() returned error <Winsock name>"; returns false.
    bool callFailed(const char* call, int wsaCode);
    // Shuts the socket down and closes it, reporting the call that failed.
    bool closeSocket(UdpSocket& socket);

private:
    std::string m_error;
};

class ServerTransport : public TransportErrors {
public:
    virtual ~ServerTransport() = default;
    // Binds port on the local address named by localHost, or on every address when it is empty.
    virtual bool init(uint16_t port, const std::string& localHost) = 0;
    bool init(uint16_t port) { return init(port, ""); }
    // Receives until the handler asks to stop (true) or receiving fails (false).
    virtual bool loop(NetServerHandler& handler) = 0;
    virtual bool send(uint32_t clientId, const uint8_t* data, size_t length) = 0;
    // The source of the datagram being handled, and a reply to it that echoes its connection
    // number (with an extension of ours in the header): the only things the server does for a
    // source it has not admitted.
    virtual const DatagramSource& source() const = 0;
    virtual bool reply(const uint8_t* data, size_t length, const HeaderExtension& extension) = 0;
    // The source of the datagram being handled becomes clientId; false when the id is in use or
    // the address is still held by another id.
    virtual bool admit(uint32_t clientId) = 0;
    virtual bool remove(uint32_t clientId) = 0;
    // The peer's IPv4 address in network order; also tells whether the id is known.
    virtual bool getaddr(uint32_t clientId, uint32_t& address) = 0;
    virtual bool shutdown() = 0;
};

class ClientTransport : public TransportErrors {
public:
    virtual ~ClientTransport() = default;
    // Starts a new connection (the next connection number) to host:port.
    virtual bool init(const std::string& host, uint16_t port) = 0;
    virtual bool loop(NetClientHandler& handler) = 0;
    virtual bool send(const uint8_t* data, size_t length) = 0;
    virtual bool shutdown() = 0;
};

// Transport warnings (foreign senders, broken pieces) go to log, the console log by default.
std::unique_ptr<ServerTransport> makeNetServer();
std::unique_ptr<ClientTransport> makeNetClient();
std::unique_ptr<ClientTransport> makeNetClient(std::ostream& log);

}  // namespace va
