// The saved servers' file, damaged or hostile: whatever it holds, the lists stay within their
// caps, hold plain addresses each once, and the text written from them reads back as the same.
#include "client/saved_servers.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace {

void checkList(const std::vector<std::string>& list, size_t cap) {
    if (list.size() > cap) std::abort();
    if (std::set<std::string>(list.begin(), list.end()).size() != list.size()) std::abort();
    for (const std::string& address : list)
        if (!va::plainServerAddress(address)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    va::SavedServers saved;
    saved.read(std::string(reinterpret_cast<const char*>(data), size));
    checkList(saved.favourites(), va::SavedServers::kMaxFavourites);
    checkList(saved.recent(), va::SavedServers::kMaxRecent);
    va::SavedServers again;
    if (again.read(saved.text()) != 0 || again.favourites() != saved.favourites() ||
        again.recent() != saved.recent())
        std::abort();
    return 0;
}
