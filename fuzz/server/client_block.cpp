// Client blocks arrive from anyone: for every message type, any bytes must be judged without
// reading past the end, and a block that passes must hold no more entries or bytes than the
// type allows.
#include "server/client_block.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int type = 0; type <= 20; ++type) {
        va::VarStore block;
        if (!va::readClientBlock(type, data, int32_t(size), block)) continue;
        const va::BlockLimit limit = va::clientBlockLimit(type);
        std::vector<std::string> names;
        block.listNames(names);
        if (size > limit.maxBytes || names.size() > limit.maxEntries) std::abort();
    }
    return 0;
}
