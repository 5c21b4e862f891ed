// The relay's key/value arguments: the input split at zero bytes into arguments.
#include "netsim/settings_args.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    va::netsim::RelaySettings settings;
    std::string error;
    va::netsim::parseRelayArguments(args, settings, error);
    return 0;
}
