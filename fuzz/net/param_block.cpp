// Parameter messages arrive from anyone: any bytes must read without passing the end, and a
// block that reads must write back and read again to the same entries. The other small
// readers of the message table run on the same bytes.
#include "net/messages.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int32_t length = int32_t(size);
    int type = 0;
    va::readMessageType(data, length, type);
    va::InputCmd cmd{};
    va::readInput(data, length, cmd);
    uint16_t port = 0;
    va::readHeartbeat(data, length, port);
    if (va::readServerList(data, length).size() != size / 6) std::abort();

    va::VarStore params;
    if (!va::readParams(data, length, params)) return 0;
    std::vector<uint8_t> message(1 + params.serializedSize());
    if (va::writeParamsMessage(uint8_t(type), params, message.data(), message.size()) !=
        message.size())
        std::abort();
    va::VarStore again;
    if (!va::readParams(message.data(), int32_t(message.size()), again)) std::abort();
    std::vector<std::string> names, namesAgain;
    params.listNames(names);
    again.listNames(namesAgain);
    if (names != namesAgain) std::abort();
    for (const std::string& name : names)
        if (params.get(name) != again.get(name)) std::abort();
    return 0;
}
