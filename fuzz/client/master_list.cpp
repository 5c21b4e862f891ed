// A master's list reply from a hostile master, as the browser takes it: the first byte says
// whether the master is on this machine, the rest is the list. Whatever it holds, the browser
// keeps only addresses that can be game servers, each once, no more than its cap, and accounts
// for every entry.
#include "client/server_browser.h"

#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool masterIsLocal = data[0] & 1;
    const int32_t length = int32_t(size - 1);
    const va::UsableServers usable =
        va::usableServers(data + 1, length, masterIsLocal, va::ServerBrowser::kMaxListed);
    if (usable.servers.size() > va::ServerBrowser::kMaxListed) std::abort();
    if (usable.servers.size() + usable.skipped != size_t(length) / 6) std::abort();
    std::set<va::Ipv4Address> seen;
    for (const va::Ipv4Address& server : usable.servers) {
        if (!va::mayBeGameServer(server, masterIsLocal) || !seen.insert(server).second)
            std::abort();
        if (server.port() == 0) std::abort();
    }
    return 0;
}
