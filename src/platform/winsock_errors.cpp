/*
 * Turns system socket errors into Winsock numbers and turns those numbers into Winsock constant
 * names. Errno values go through wsaCodeFromErrno and getaddrinfo results go through
 * wsaCodeFromLookupError, which sends memory and system failures back through wsaCodeFromErrno.
 * Both lookups search small constant tables in order and return the first match.
 */
#include "platform/winsock_errors.h"

#include <cerrno>
#include <netdb.h>

namespace va {
namespace {

struct ErrorName {
    int code;
    const char* name;
};

// Searched linearly, so entries need no order. Zero has no entry because wsaErrorName handles it
// first.
constexpr ErrorName kNames[] = {
    {10004, "WSAEINTR"},           {10009, "WSAEBADF"},        {10013, "WSAEACCES"},
    {10014, "WSAEFAULT"},          {10022, "WSAEINVAL"},       {10024, "WSAEMFILE"},
    {10035, "WSAEWOULDBLOCK"},     {10036, "WSAEINPROGRESS"},  {10037, "WSAEALREADY"},
    {10038, "WSAENOTSOCK"},        {10039, "WSAEDESTADDRREQ"}, {10040, "WSAEMSGSIZE"},
    {10041, "WSAEPROTOTYPE"},      {10042, "WSAENOPROTOOPT"},  {10043, "WSAEPROTONOSUPPORT"},
    {10044, "WSAESOCKTNOSUPPORT"}, {10045, "WSAEOPNOTSUPP"},   {10046, "WSAEPFNOSUPPORT"},
    {10047, "WSAEAFNOSUPPORT"},    {10048, "WSAEADDRINUSE"},   {10049, "WSAEADDRNOTAVAIL"},
    {10050, "WSAENETDOWN"},        {10051, "WSAENETUNREACH"},  {10052, "WSAENETRESET"},
    {10053, "WSAECONNABORTED"},    {10054, "WSAECONNRESET"},   {10055, "WSAENOBUFS"},
    {10056, "WSAEISCONN"},         {10057, "WSAENOTCONN"},     {10058, "WSAESHUTDOWN"},
    {10059, "WSAETOOMANYREFS"},    {10060, "WSAETIMEDOUT"},    {10061, "WSAECONNREFUSED"},
    {10062, "WSAELOOP"},           {10063, "WSAENAMETOOLONG"}, {10064, "WSAEHOSTDOWN"},
    {10065, "WSAEHOSTUNREACH"},    {10091, "WSASYSNOTREADY"},  {10092, "WSAVERNOTSUPPORTED"},
    {10093, "WSANOTINITIALISED"},  {10101, "WSAEDISCON"},      {11001, "WSAHOST_NOT_FOUND"},
    {11002, "WSATRY_AGAIN"},       {11003, "WSANO_RECOVERY"},  {11004, "WSANO_DATA"},
};

// Several errno values share one code (EMFILE and ENFILE both give 10024, ENOBUFS and ENOMEM both
// give 10055), so the mapping cannot be reversed.
struct ErrnoCode {
    int error;
    int code;
};

// Only the errors a datagram socket can report; the rest have no Winsock counterpart.
constexpr ErrnoCode kErrnoCodes[] = {
    {EINTR, 10004},           {EBADF, 10009},           {EACCES, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},          {EMFILE, 10024},
    {ENFILE, 10024},          {EAGAIN, 10035},          {EINPROGRESS, 10036},
    {EALREADY, 10037},        {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},        {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {ECONNABORTED, 10053},    {ECONNRESET, 10054},
    {ENOBUFS, 10055},         {ENOMEM, 10055},          {EISCONN, 10056},
    {ENOTCONN, 10057},        {ESHUTDOWN, 10058},       {ETOOMANYREFS, 10059},
    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},    {ELOOP, 10062},
    {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},       {EHOSTUNREACH, 10065},
};

}  // namespace

// For example, 10035 gives "WSAEWOULDBLOCK" and 12345 gives "UNKNOWN ERROR".
const char* wsaErrorName(int code) {
    if (code == wsa::kNoError) return "NO ERROR";
    for (const ErrorName& entry : kNames)
        if (entry.code == code) return entry.name;
    return "UNKNOWN ERROR";
}

// EWOULDBLOCK is tested before the table so it maps to would-block even where it is not EAGAIN.
// Any errno missing from the table gives wsa::kUnknown (-1).
int wsaCodeFromErrno(int error) {
    if (error == EWOULDBLOCK) return wsa::kWouldBlock;  // may differ from EAGAIN elsewhere
    for (const ErrnoCode& entry : kErrnoCodes)
        if (entry.error == error) return entry.code;
    return wsa::kUnknown;
}

// savedErrno is read only for EAI_SYSTEM, so the caller must capture errno right after the failed
// lookup, before another call changes it.
int wsaCodeFromLookupError(int error, int savedErrno) {
    switch (error) {
    case EAI_AGAIN:
        return wsa::kTryAgain;
    case EAI_FAIL:
        return wsa::kNoRecovery;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return wsa::kNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
        return wsa::kNoData;
#endif
    // ENOMEM maps to 10055 (WSAENOBUFS).
    case EAI_MEMORY:
        return wsaCodeFromErrno(ENOMEM);
    case EAI_SYSTEM:
        return wsaCodeFromErrno(savedErrno);
    // Every other EAI code, EAI_NONAME included, reports an unknown host.
    default:
        return wsa::kHostNotFound;
    }
}

// For example, 10054 gives true and 10057 (not connected) gives false.
bool wsaMeansNothingPending(int code) {
    return code == wsa::kWouldBlock || code == wsa::kConnectionReset ||
           code == wsa::kConnectionRefused;
}

}  // namespace va
