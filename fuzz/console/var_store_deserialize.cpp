// Parameter blocks arrive from the network: any bytes must decode without reading past the end,
// and whatever was applied must serialise and read back to the same store.
#include "console/var_store.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    va::VarStore store;
    store.deserialize(data, size);

    std::vector<uint8_t> bytes(store.serializedSize());
    if (store.serialize(bytes.data(), bytes.size()) != bytes.size()) std::abort();
    va::VarStore copy;
    if (!copy.deserialize(bytes.data(), bytes.size())) std::abort();
    std::vector<std::string> a, b;
    store.listNames(a);
    copy.listNames(b);
    if (a != b) std::abort();
    for (const std::string& name : a)
        if (store.get(name) != copy.get(name)) std::abort();
    return 0;
}
