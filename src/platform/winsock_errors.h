// Socket errors by their Winsock numbers and names. The transports report every failure as
// "Call to recvfrom() returned error WSAEWOULDBLOCK" and so on, on every system, so the socket
// layer turns the system's own codes into these.
#pragma once

namespace va {

namespace wsa {
constexpr int kNoError = 0;
constexpr int kInterrupted = 10004;        // WSAEINTR
constexpr int kWouldBlock = 10035;         // WSAEWOULDBLOCK
constexpr int kAddressInUse = 10048;       // WSAEADDRINUSE
constexpr int kConnectionReset = 10054;    // WSAECONNRESET
constexpr int kNotConnected = 10057;       // WSAENOTCONN
constexpr int kConnectionRefused = 10061;  // WSAECONNREFUSED
constexpr int kHostNotFound = 11001;       // WSAHOST_NOT_FOUND
constexpr int kTryAgain = 11002;           // WSATRY_AGAIN
constexpr int kNoRecovery = 11003;         // WSANO_RECOVERY
constexpr int kNoData = 11004;             // WSANO_DATA
// Not a Winsock code: a system error without a Winsock counterpart.
constexpr int kUnknown = -1;
}  // namespace wsa

// "NO ERROR" for 0, the Winsock constant name for a known code, "UNKNOWN ERROR" otherwise.
const char* wsaErrorName(int code);

// The Winsock code of a system errno value (wsa::kUnknown when there is none).
int wsaCodeFromErrno(int error);

// The Winsock code of a failed getaddrinfo result (EAI_*); errno is consulted for EAI_SYSTEM.
int wsaCodeFromLookupError(int error, int savedErrno);

// Receiving failed only because nothing was pending: would-block, or the report that an
// earlier datagram of ours was refused or reset on the way.
bool wsaMeansNothingPending(int code);

}  // namespace va
