// The two datagram transports behind small interfaces: the server's (one socket, many peers, each
// known by a client id) and the client's (one socket, one server). The applications hand in a
// handler that receives every datagram and every idle pass. Failures return false and append
// a message to the object's error text, which the owner prints after its own message and clears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace va {

class UdpSocket;

constexpr uint32_t kNoClientId = 0xffffffffu;

class NetServerHandler {
public:
    virtual ~NetServerHandler() = default;
    // A negative length means nothing was received in this pass. Returns true to keep looping.
    virtual bool handleDatagram(const uint8_t* data, int32_t length, uint32_t clientId) = 0;
    // How long the loop may wait for a datagram before the next idle pass: the server sleeps
    // until its next frame is due instead of polling.
    virtual uint32_t idleWaitMicros() { return 100; }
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
    virtual bool init(uint16_t port) = 0;
    // Receives until the handler asks to stop (true) or receiving fails (false).
    virtual bool loop(NetServerHandler& handler) = 0;
    virtual bool send(uint32_t clientId, const uint8_t* data, size_t length) = 0;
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
