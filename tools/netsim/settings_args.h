// The relay's settings from key/value arguments, as the game's programs take them:
//   listen <port> target <host:port> seed <n>
//   delay <ms> jitter <ms> loss <%> burst <%> burst_length <datagrams> duplicate <%>
//   reorder <%> reorder_ms <ms> outage_at <ms> outage_ms <ms>
// A link setting applies to both directions; with "up_" or "down_" in front, to one
// (client to server, or back). Each outage_at starts an outage of the last outage_ms given.
#pragma once

#include "netsim/relay.h"

#include <string>
#include <vector>

namespace va::netsim {

// False with the reason in error on an unknown key, a missing or unreadable value.
bool parseRelayArguments(const std::vector<std::string>& args, RelaySettings& settings,
                         std::string& error);

}  // namespace va::netsim
