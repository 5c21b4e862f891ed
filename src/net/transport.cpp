/*
 * Error helpers shared by both transports: a failed socket call appends its name and Winsock error
 * name to the error text and returns false.
 */
#include "net/transport.h"

#include "platform/udp_socket.h"
#include "platform/winsock_errors.h"

namespace va {

bool TransportErrors::callFailed(const char* call, int wsaCode) {
    appendError(std::string("Call to ") + call + "() returned error " + wsaErrorName(wsaCode));
    return false;
}

bool TransportErrors::closeSocket(UdpSocket& socket) {
    // On a failed shutdown, close is not attempted.
    if (!socket.shutdown()) return callFailed("shutdown", socket.lastError());
    if (!socket.close()) return callFailed("closesocket", socket.lastError());
    return true;
}

}  // namespace va
