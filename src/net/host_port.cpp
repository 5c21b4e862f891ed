/*
 * The text is split at its first colon: "example:27500" gives host "example", and text with no
 * colon is the host with defaultPort.
 */
#include "net/host_port.h"

#include "console/number_text.h"

namespace va {

HostPort splitHostPort(const std::string& address, uint16_t defaultPort) {
    const size_t colon = address.find(':');
    if (colon == std::string::npos) return {address, defaultPort};
    return {address.substr(0, colon), uint16_t(parseIntPrefix(address.substr(colon + 1)))};
}

}  // namespace va
